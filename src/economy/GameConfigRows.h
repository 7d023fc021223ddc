// The row types of the configuration workbook GameConfig: one struct per sheet, its columns
// named and typed as the sheet gives them (int 32-bit, float 32-bit, text, float list, text
// list). Each row type knows its sheet name and reads itself from one JSON row object of
// assets/GameConfig/<Sheet>.json; ConfigMgr owns the loaded sheets.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace economy {

// Reads the columns of one sheet row strictly: a missing column or a value of the wrong type
// marks the row as unreadable, with the first reason kept for the loader's report.
class RowReader {
  public:
    explicit RowReader(const nlohmann::json& row) : row_(row) {}

    int Int(const char* column);
    float Float(const char* column);
    std::string Text(const char* column);
    std::vector<float> FloatList(const char* column);
    std::vector<std::string> TextList(const char* column);

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

  private:
    const nlohmann::json* Column(const char* column);
    void Fail(const char* column, const char* expected);

    const nlohmann::json& row_;
    std::string error_;
};

// Advert revenue bands, scanned backwards by the reward formula: ascending by `ecpm`.
struct ECPMConfig {
    static constexpr std::string_view kSheet = "ECPMConfig";
    int id = 0;
    int ecpm = 0;
    float coefficient = 0;
    float coefficient2 = 0;
    int Key() const { return id; }
    void Read(RowReader& r);
    bool operator==(const ECPMConfig&) const = default;
};

// Damping by today's videos; `id` is also the row's 1-based position.
struct VideoDampingConfig {
    static constexpr std::string_view kSheet = "VideoDampingConfig";
    int id = 0;
    int allVideos = 0;
    float coefficient = 0;
    int Key() const { return id; }
    void Read(RowReader& r);
    bool operator==(const VideoDampingConfig&) const = default;
};

// Damping by coins held plus coins withdrawn; `id` is also the row's 1-based position.
struct WithDrawDampingConfig {
    static constexpr std::string_view kSheet = "WithDrawDampingConfig";
    int id = 0;
    int HbMin = 0;
    int HbMax = 0;
    float GetNum = 0;
    int Key() const { return id; }
    void Read(RowReader& r);
    bool operator==(const WithDrawDampingConfig&) const = default;
};

// Coin withdrawal tiers with their daily count and one server key per withdrawal of the day.
struct ShareRedSchdule {
    static constexpr std::string_view kSheet = "ShareRedSchdule";
    int QuotaId = 0;
    float Value = 0;
    std::vector<std::string> GetMoneyKey;
    int Times = 0;
    int Key() const { return QuotaId; }
    void Read(RowReader& r);
    bool operator==(const ShareRedSchdule&) const = default;
};

// Cash red envelopes, one row per band of envelopes already credited.
struct BigSection {
    static constexpr std::string_view kSheet = "BigSection";
    int id = 0;
    int CoinNum = 0;
    float HB = 0;
    float FM = 0;
    int Key() const { return id; }
    void Read(RowReader& r);
    bool operator==(const BigSection&) const = default;
};

// The new-user ladder, one row per login day; each task is [target, reward].
struct NewMenConfig {
    static constexpr std::string_view kSheet = "NewMenConfig";
    int Id = 0;
    std::vector<float> cashTask;
    std::vector<float> levelTask;
    std::vector<float> videoTask;
    std::vector<float> dayTask;
    std::vector<float> expTask;
    int Key() const { return Id; }
    void Read(RowReader& r);
    bool operator==(const NewMenConfig&) const = default;
};

// Over-level withdrawal tiers unlocked by levels won.
struct OverLevelConfig {
    static constexpr std::string_view kSheet = "OverLevelConfig";
    int id = 0;
    float value = 0;
    int unlock = 0;
    float min = 0;
    float max = 0;
    int Key() const { return id; }
    void Read(RowReader& r);
    bool operator==(const OverLevelConfig&) const = default;
};

// User levels: the current row is the first whose `exp` reaches the player's experience.
struct UserLevelConfig {
    static constexpr std::string_view kSheet = "UserLevelConfig";
    int id = 0;
    int level = 0;
    int exp = 0;
    int Key() const { return id; }
    void Read(RowReader& r);
    bool operator==(const UserLevelConfig&) const = default;
};

// Stars needed for the n-th star box (row n = boxes already opened).
struct StarBoxConfig {
    static constexpr std::string_view kSheet = "StarBoxConfig";
    int id = 0;
    int Star = 0;
    int Key() const { return id; }
    void Read(RowReader& r);
    bool operator==(const StarBoxConfig&) const = default;
};

// Lucky-box amounts by draw count, scanned backwards: ascending by `time`.
struct LuckyBoxConfig {
    static constexpr std::string_view kSheet = "LuckyBoxConfig";
    int id = 0;
    int time = 0;
    float rmb = 0;
    int Key() const { return id; }
    void Read(RowReader& r);
    bool operator==(const LuckyBoxConfig&) const = default;
};

// Piggy-bank deposit range; the game reads the row of key 1.
struct PiggyBankConfig {
    static constexpr std::string_view kSheet = "PiggyBankConfig";
    int type = 0;
    float max = 0;
    float min = 0;
    int Key() const { return type; }
    void Read(RowReader& r);
    bool operator==(const PiggyBankConfig&) const = default;
};

// Daily tasks; the first row is the sign-in.
struct DayTaskConfig {
    static constexpr std::string_view kSheet = "DayTaskConfig";
    int ID = 0;
    std::vector<std::string> describe;
    int num = 0;
    int prob = 0;
    int Key() const { return ID; }
    void Read(RowReader& r);
    bool operator==(const DayTaskConfig&) const = default;
};

// Lottery wheel sectors; IDs 1..n in table order (a sector is found at position ID - 1).
struct LotteryConfig {
    static constexpr std::string_view kSheet = "LotteryConfig";
    int ID = 0;
    int type = 0;
    int reward = 0;
    int prob = 0;
    std::string str;
    int Key() const { return ID; }
    void Read(RowReader& r);
    bool operator==(const LotteryConfig&) const = default;
};

// One row per classic level (row L - 1 for level L).
struct LevelConfig {
    static constexpr std::string_view kSheet = "LevelConfig";
    int level = 0;
    int value = 0;
    int block1 = 0, block2 = 0, block3 = 0, block4 = 0, block5 = 0, block6 = 0;
    int num = 0;
    int min = 0;
    int max = 0;
    int score = 0;
    std::string special_level;
    int Key() const { return level; }
    void Read(RowReader& r);
    bool operator==(const LevelConfig&) const = default;
};

// Coin sections of GetRedVoucher2: [lower, upper) of the balance and the amount range.
struct RedSection {
    static constexpr std::string_view kSheet = "RedSection";
    int ID = 0;
    std::vector<float> Section;
    float Max = 0;
    float Min = 0;
    int Key() const { return ID; }
    void Read(RowReader& r);
    bool operator==(const RedSection&) const = default;
};

// Fixed coin rewards per red-envelope kind (RedType).
struct RedIconConfig {
    static constexpr std::string_view kSheet = "RedIconConfig";
    int type = 0;
    int reward = 0;
    int video_reward = 0;
    int isGet = 0;
    int Key() const { return type; }
    void Read(RowReader& r);
    bool operator==(const RedIconConfig&) const = default;
};

// Video damping steps of GetDamping: [min, max) of today's videos, scale in percent.
struct DampingConfig {
    static constexpr std::string_view kSheet = "DampingConfig";
    int id = 0;
    int min = 0;
    int max = 0;
    int scale = 0;
    int Key() const { return id; }
    void Read(RowReader& r);
    bool operator==(const DampingConfig&) const = default;
};

// Loaded with the workbook; no feature reads these rows.
struct RedSchduleSection {
    static constexpr std::string_view kSheet = "RedSchduleSection";
    int id = 0;
    int linesId = 0;
    float progressAlue = 0;
    float min_a = 0;
    float max_a = 0;
    int time = 0;
    float min_b = 0;
    float max_b = 0;
    int Key() const { return id; }
    void Read(RowReader& r);
    bool operator==(const RedSchduleSection&) const = default;
};

struct RedSchduleTabel {
    static constexpr std::string_view kSheet = "RedSchduleTabel";
    int linesId = 0;
    float lines = 0;
    int conditions = 0;
    int isUnlock = 0;
    std::string describe_b;
    int isTrue = 0;
    std::string withDrawKey;
    int Key() const { return linesId; }
    void Read(RowReader& r);
    bool operator==(const RedSchduleTabel&) const = default;
};

struct ShareRedSection {
    static constexpr std::string_view kSheet = "ShareRedSection";
    int id = 0;
    int QuotaId = 0;
    int levels = 0;
    float progressAlue = 0;
    float min_a = 0;
    float max_a = 0;
    int Key() const { return id; }
    void Read(RowReader& r);
    bool operator==(const ShareRedSection&) const = default;
};

}  // namespace economy
