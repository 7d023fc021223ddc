/*
 * Turns one JSON row object into a typed row struct, column by column. Each Read asks a RowReader
 * for its columns; the typed getters fetch the value through Column, check its JSON type, then
 * convert it or record a reason through Fail. The first failure sticks: from then on the getters
 * return zero or an empty value without looking at the row, so Read needs no checks of its own. A
 * struct may thus be half filled when Read returns, and its fields count only if the reader's Ok()
 * still holds.
 */
#include "economy/GameConfigRows.h"

#include <fmt/format.h>

namespace economy {

// The pointer leads into the row's own JSON and lives no longer than that. A key holding JSON null
// counts as present here; the getter's type check is what refuses it.
const nlohmann::json* RowReader::Column(const char* column) {
    if (!Ok()) return nullptr;
    // On a JSON array or number, find would just return end(), and the row would be reported as
    // lacking a column.
    if (!row_.is_object()) {
        error_ = "the row is not an object";
        return nullptr;
    }
    auto it = row_.find(column);
    if (it == row_.end()) {
        error_ = fmt::format("column '{}' is missing", column);
        return nullptr;
    }
    return &*it;
}

// Keeps an earlier reason if there is one, since the first failure is the one to report.
void RowReader::Fail(const char* column, const char* expected) {
    if (Ok()) error_ = fmt::format("column '{}' is not {}", column, expected);
}

int RowReader::Int(const char* column) {
    auto* v = Column(column);
    if (!v) return 0;
    // A number written with a decimal point is a float to the JSON parser, so 5.0 fails here
    // though its value is whole.
    if (!v->is_number_integer()) {
        Fail(column, "an integer");
        return 0;
    }
    // Read as 64 bits before the range test: 3000000000 is refused, where a direct read as int
    // would cut it down without notice.
    auto n = v->get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) {
        Fail(column, "a 32-bit integer");
        return 0;
    }
    return static_cast<int>(n);
}

float RowReader::Float(const char* column) {
    auto* v = Column(column);
    if (!v) return 0;
    // Whole numbers pass too, so a float column may hold 1 as well as 1.0.
    if (!v->is_number()) {
        Fail(column, "a number");
        return 0;
    }
    return v->get<float>();
}

std::string RowReader::Text(const char* column) {
    auto* v = Column(column);
    if (!v) return {};
    if (!v->is_string()) {
        Fail(column, "a text");
        return {};
    }
    return v->get<std::string>();
}

std::vector<float> RowReader::FloatList(const char* column) {
    auto* v = Column(column);
    std::vector<float> out;
    if (!v) return out;
    if (!v->is_array()) {
        Fail(column, "a list of numbers");
        return out;
    }
    // One bad element discards those already gathered: [1, "x"] gives an empty list, not [1]. An
    // empty array is accepted, so length rules are left to ValidateGameConfig.
    for (auto& e : *v) {
        if (!e.is_number()) {
            Fail(column, "a list of numbers");
            return {};
        }
        out.push_back(e.get<float>());
    }
    return out;
}

std::vector<std::string> RowReader::TextList(const char* column) {
    auto* v = Column(column);
    std::vector<std::string> out;
    if (!v) return out;
    if (!v->is_array()) {
        Fail(column, "a list of texts");
        return out;
    }
    // Only the type is checked: an empty text is kept as an element like any other.
    for (auto& e : *v) {
        if (!e.is_string()) {
            Fail(column, "a list of texts");
            return {};
        }
        out.push_back(e.get<std::string>());
    }
    return out;
}

void ECPMConfig::Read(RowReader& r) {
    id = r.Int("id");
    ecpm = r.Int("ecpm");
    coefficient = r.Float("coefficient");
    coefficient2 = r.Float("coefficient2");
}

void VideoDampingConfig::Read(RowReader& r) {
    id = r.Int("id");
    allVideos = r.Int("allVideos");
    coefficient = r.Float("coefficient");
}

void WithDrawDampingConfig::Read(RowReader& r) {
    id = r.Int("id");
    HbMin = r.Int("HbMin");
    HbMax = r.Int("HbMax");
    GetNum = r.Float("GetNum");
}

// The number of keys is not compared with Times here; ValidateGameConfig does that.
void ShareRedSchdule::Read(RowReader& r) {
    QuotaId = r.Int("QuotaId");
    Value = r.Float("Value");
    GetMoneyKey = r.TextList("GetMoneyKey");
    Times = r.Int("Times");
}

void BigSection::Read(RowReader& r) {
    id = r.Int("id");
    CoinNum = r.Int("CoinNum");
    HB = r.Float("HB");
    FM = r.Float("FM");
}

void NewMenConfig::Read(RowReader& r) {
    Id = r.Int("Id");
    cashTask = r.FloatList("cashTask");
    levelTask = r.FloatList("levelTask");
    videoTask = r.FloatList("videoTask");
    dayTask = r.FloatList("dayTask");
    expTask = r.FloatList("expTask");
}

void OverLevelConfig::Read(RowReader& r) {
    id = r.Int("id");
    value = r.Float("value");
    unlock = r.Int("unlock");
    min = r.Float("min");
    max = r.Float("max");
}

void UserLevelConfig::Read(RowReader& r) {
    id = r.Int("id");
    level = r.Int("level");
    exp = r.Int("exp");
}

void StarBoxConfig::Read(RowReader& r) {
    id = r.Int("id");
    Star = r.Int("Star");
}

void LuckyBoxConfig::Read(RowReader& r) {
    id = r.Int("id");
    time = r.Int("time");
    rmb = r.Float("rmb");
}

void PiggyBankConfig::Read(RowReader& r) {
    type = r.Int("type");
    max = r.Float("max");
    min = r.Float("min");
}

void DayTaskConfig::Read(RowReader& r) {
    ID = r.Int("ID");
    describe = r.TextList("describe");
    num = r.Int("num");
    prob = r.Int("prob");
}

void LotteryConfig::Read(RowReader& r) {
    ID = r.Int("ID");
    type = r.Int("type");
    reward = r.Int("reward");
    prob = r.Int("prob");
    str = r.Text("str");
}

// Each column is required, special_level included: an empty text is fine there, but null or a
// number makes the row unreadable.
void LevelConfig::Read(RowReader& r) {
    level = r.Int("level");
    value = r.Int("value");
    block1 = r.Int("block1");
    block2 = r.Int("block2");
    block3 = r.Int("block3");
    block4 = r.Int("block4");
    block5 = r.Int("block5");
    block6 = r.Int("block6");
    num = r.Int("num");
    min = r.Int("min");
    max = r.Int("max");
    score = r.Int("score");
    special_level = r.Text("special_level");
}

void RedSection::Read(RowReader& r) {
    ID = r.Int("ID");
    Section = r.FloatList("Section");
    Max = r.Float("Max");
    Min = r.Float("Min");
}

void RedIconConfig::Read(RowReader& r) {
    type = r.Int("type");
    reward = r.Int("reward");
    video_reward = r.Int("video_reward");
    isGet = r.Int("isGet");
}

void DampingConfig::Read(RowReader& r) {
    id = r.Int("id");
    min = r.Int("min");
    max = r.Int("max");
    scale = r.Int("scale");
}

// The quoted names are matched letter for letter against the sheet's keys, so a spelling changed
// on one side alone makes each row unreadable.
void RedSchduleSection::Read(RowReader& r) {
    id = r.Int("id");
    linesId = r.Int("linesId");
    progressAlue = r.Float("progressAlue");
    min_a = r.Float("min_a");
    max_a = r.Float("max_a");
    time = r.Int("time");
    min_b = r.Float("min_b");
    max_b = r.Float("max_b");
}

void RedSchduleTabel::Read(RowReader& r) {
    linesId = r.Int("linesId");
    lines = r.Float("lines");
    conditions = r.Int("conditions");
    isUnlock = r.Int("isUnlock");
    describe_b = r.Text("describe_b");
    isTrue = r.Int("isTrue");
    withDrawKey = r.Text("withDrawKey");
}

void ShareRedSection::Read(RowReader& r) {
    id = r.Int("id");
    QuotaId = r.Int("QuotaId");
    levels = r.Int("levels");
    progressAlue = r.Float("progressAlue");
    min_a = r.Float("min_a");
    max_a = r.Float("max_a");
}

}  // namespace economy
