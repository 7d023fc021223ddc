/*
 * Loads the configuration sheets, keeps copies of the often-used row lists, and answers reward and
 * level questions from them. The constructor reads every sheet and then derives the user level and
 * the star-box threshold; player events and sheet reloads repeat those derivations. A completed
 * rewarded video enters through UpdateUserValueTT, which picks the server tuning at once and then
 * asks the host for two sets of figures, one after the other. Lookups mostly take the first
 * matching row, so the row order within a sheet matters.
 */
#include "economy/ConfigMgr.h"

#include <charconv>

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "host/AdControl.h"
#include "player/MyGameInfo.h"
#include "player/PigMoneyData.h"

namespace economy {
namespace {

// Draws share the World engine's generator, so each one advances the sequence for its other users
// too.
eng::Random& Rng() {
    return core::World::Current().Engine().random;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Accepts a number only if it fills the whole text after trimming: " +12 " gives 12, while "12x"
// and "" fail. The plus sign is removed by hand because std::from_chars rejects it. On failure the
// caller's value is left untouched.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = v;
    return true;
}

// Keeps empty fields, so "1::3" gives three fields and an empty text gives one. The views point
// into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        auto at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

// The first three fields of a dynamic-information answer (both answers share them); the
// rate is read by the first answer only.
struct DynamicFigures {
    float ecpm = 0;
    float ltv = 0;
    int videos = 0;
    float rate = 0;
};

// Callers must ask for at least 3 fields, because the size test, which runs first, is what guards
// the indexing of fields 0 to 2. Extra fields are ignored. "12.5:3:40:0.8" with 4 needed gives
// ecpm 12.5, ltv 3, videos 40 and rate 0.8; with 3 needed the rate stays 0.
std::optional<DynamicFigures> ParseDynamic(const std::string& answer, size_t fieldsNeeded, const char* what) {
    auto fields = Split(answer, ':');
    DynamicFigures f;
    bool ok = fields.size() >= fieldsNeeded && ParseNumber(fields[0], f.ecpm) &&
              ParseNumber(fields[1], f.ltv) && ParseNumber(fields[2], f.videos) &&
              (fieldsNeeded < 4 || ParseNumber(fields[3], f.rate));
    if (!ok) {
        eng::log::Warn(
            "{}: malformed host answer '{}' (expected {} fields separated by ':'); nothing changed", what,
            answer, fieldsNeeded);
        // The figures are gathered in a local, so a half-read answer never reaches the caller.
        return std::nullopt;
    }
    return f;
}

}  // namespace

// The tuning follows what the player record and the ad bridge announce.
REDTILE_ON_CREATE(player::MyGameInfo, [](player::MyGameInfo& info) {
    // ConfigMgr is looked up when an event fires, not when the player record is created. Its
    // constructor reads that record, so an early lookup would reach back into an object still
    // being set up.
    info.onExpChanged.Add([] { ConfigMgr::Instance().UpdateUserLevel(); });
    info.onStarBoxOpened.Add([] { ConfigMgr::Instance().UpdateStartBox(); });
    info.onVideoWatched.Add(
        [] { player::PigMoneyData::instance().AddPigMoney(ConfigMgr::Instance().GetPigIcon()); });
});
REDTILE_ON_CREATE(host::AdControl, [](host::AdControl& ad) {
    ad.onRewardedVideoCompleted.Add(
        [](const std::string& ecpm) { ConfigMgr::Instance().UpdateUserValueTT(ecpm); });
});

// Failures come back in error with rows left empty. The file name is filled in first, so a report
// can name the sheet in either failure case.
SheetText LoadSheetText(std::string_view sheet) {
    SheetText out;
    out.file = fmt::format("GameConfig/{}.json", sheet);
    auto text = core::World::Current().Engine().resources.LoadText(out.file);
    if (!text) {
        out.error = "the file is missing";
        return out;
    }
    // With exceptions switched off, nlohmann::json marks bad input as discarded instead of
    // throwing.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        out.error = "the file is not valid JSON";
        return out;
    }
    out.rows = std::move(j);
    return out;
}

ConfigMgr& ConfigMgr::Instance() {
    return core::World::Current().Get<ConfigMgr>();
}

ReadSheets* ConfigMgr::CheckedSheets() {
    return core::World::Current().Find<ReadSheets>();
}

ConfigMgr::ConfigMgr() {
    // This has to come first: both updates below read the lists it fills.
    LoadWorkbook();
    UpdateUserLevel();
    UpdateStartBox();
}

void ConfigMgr::ReportSheetError(const std::string& file, const std::string& error) {
    eng::log::Error("configuration sheet {} cannot be loaded: {}; it has no rows", file, error);
}

void ConfigMgr::LoadWorkbook() {
    // Every sheet of the workbook, also those no feature reads, so a broken file is reported
    // at start-up rather than when a dialog first opens.
    (void)Sheet<ECPMConfig>();
    (void)Sheet<VideoDampingConfig>();
    (void)Sheet<WithDrawDampingConfig>();
    (void)Sheet<ShareRedSchdule>();
    (void)Sheet<BigSection>();
    (void)Sheet<NewMenConfig>();
    (void)Sheet<DayTaskConfig>();
    (void)Sheet<LotteryConfig>();
    (void)Sheet<LuckyBoxConfig>();
    (void)Sheet<PiggyBankConfig>();
    (void)Sheet<RedSchduleTabel>();
    (void)Sheet<ShareRedSection>();
    // Taking the lists loads the remaining nine sheets, since GetCongigLsit reads a sheet that is
    // not held yet.
    TakeLists();
}

// These are copies, so replacing a sheet does not change them until this runs again. The
// assignments also invalidate references into the old lists.
void ConfigMgr::TakeLists() {
    redSections = GetCongigLsit<RedSection>();
    redIconConfigs = GetCongigLsit<RedIconConfig>();
    redSchduleSections = GetCongigLsit<RedSchduleSection>();
    dampingConfigs = GetCongigLsit<DampingConfig>();
    overLevelList = GetCongigLsit<OverLevelConfig>();
    levelConfigs = GetCongigLsit<LevelConfig>();
    scoreConfigs = GetCongigLsit<ScoreConfig>();
    userLevelConfigs = GetCongigLsit<UserLevelConfig>();
    starBoxConfigs = GetCongigLsit<StarBoxConfig>();
}

// The new sheet is loaded completely before the slot is touched, so a failed load leaves the
// current one in place. The old sheet moves to replaced_, which keeps references to its rows valid
// but grows with each reload.
template <class T>
std::string ConfigMgr::Reload() {
    auto fresh = std::make_shared<GameConfigSheet<T>>(GameConfigSheet<T>::Load());
    if (!fresh->Error().empty()) return fresh->Error();
    auto& slot = sheets_[std::type_index(typeid(T))];
    if (slot) replaced_.push_back(std::move(slot));
    slot = std::move(fresh);
    return {};
}

std::string ConfigMgr::ReloadSheet(std::string_view name) {
    using Reloader = std::string (ConfigMgr::*)();
    // A sheet type missing from this table cannot be reloaded: its name falls through to the empty
    // answer at the end.
    static const std::pair<std::string_view, Reloader> kSheets[] = {
        {ECPMConfig::kSheet, &ConfigMgr::Reload<ECPMConfig>},
        {VideoDampingConfig::kSheet, &ConfigMgr::Reload<VideoDampingConfig>},
        {WithDrawDampingConfig::kSheet, &ConfigMgr::Reload<WithDrawDampingConfig>},
        {ShareRedSchdule::kSheet, &ConfigMgr::Reload<ShareRedSchdule>},
        {BigSection::kSheet, &ConfigMgr::Reload<BigSection>},
        {NewMenConfig::kSheet, &ConfigMgr::Reload<NewMenConfig>},
        {OverLevelConfig::kSheet, &ConfigMgr::Reload<OverLevelConfig>},
        {UserLevelConfig::kSheet, &ConfigMgr::Reload<UserLevelConfig>},
        {StarBoxConfig::kSheet, &ConfigMgr::Reload<StarBoxConfig>},
        {LuckyBoxConfig::kSheet, &ConfigMgr::Reload<LuckyBoxConfig>},
        {PiggyBankConfig::kSheet, &ConfigMgr::Reload<PiggyBankConfig>},
        {DayTaskConfig::kSheet, &ConfigMgr::Reload<DayTaskConfig>},
        {LotteryConfig::kSheet, &ConfigMgr::Reload<LotteryConfig>},
        {LevelConfig::kSheet, &ConfigMgr::Reload<LevelConfig>},
        {RedSection::kSheet, &ConfigMgr::Reload<RedSection>},
        {RedIconConfig::kSheet, &ConfigMgr::Reload<RedIconConfig>},
        {DampingConfig::kSheet, &ConfigMgr::Reload<DampingConfig>},
        {RedSchduleSection::kSheet, &ConfigMgr::Reload<RedSchduleSection>},
        {RedSchduleTabel::kSheet, &ConfigMgr::Reload<RedSchduleTabel>},
        {ShareRedSection::kSheet, &ConfigMgr::Reload<ShareRedSection>},
        {ScoreConfig::kSheet, &ConfigMgr::Reload<ScoreConfig>},
    };
    for (auto& [sheet, reload] : kSheets) {
        if (sheet != name) continue;
        auto error = (this->*reload)();
        if (!error.empty()) return error;
        // The lists must be taken again before the two updates, which would otherwise work from
        // the old rows. Forgetting the piggy row makes GetPigIcon fetch it afresh.
        TakeLists();
        piggyTaken_ = false;
        piggyRow_.reset();
        UpdateUserLevel();
        UpdateStartBox();
        return {};
    }
    return {};
}

void ConfigMgr::UpdateUserLevel() {
    auto& info = player::MyGameInfo::instance();
    int exp = info.VideoExp() + info.LevelExp();
    for (auto& row : userLevelConfigs) {
        // Needs rows in rising exp order. With exp values 10, 30 and 60, a total of 30 selects the
        // second row and 31 the third; a total of 61 matches none and leaves the observable as it
        // was.
        if (row.exp >= exp) {
            UserLevelUpdate.Set(row);
            return;
        }
    }
}

void ConfigMgr::UpdateStartBox() {
    if (starBoxConfigs.empty()) {
        eng::log::Warn("StarBoxConfig has no rows: the star-box threshold stays {}",
                       player::MyGameInfo::instance().openStars);
        return;
    }
    int k = player::MyGameInfo::instance().OpenStarBoxs();
    // Past the end the last row stays in force: with five rows, a count of 7 uses index 4. A
    // negative count lands there too. The empty case has returned above, so size() - 1 cannot wrap
    // round.
    size_t i = k >= 0 && size_t(k) < starBoxConfigs.size() ? size_t(k) : starBoxConfigs.size() - 1;
    player::MyGameInfo::instance().openStars = starBoxConfigs[i].Star;
}

// Searches from the end for the last row whose time is no greater than the count, which needs
// times in rising order. With times 1, 5 and 10, a count of 7 takes the row for 5; a count of 0
// falls back to the first row.
float ConfigMgr::GetLuckyBoxRmb() {
    auto& rows = GetCongigLsit<LuckyBoxConfig>();
    if (rows.empty()) {
        eng::log::Warn("LuckyBoxConfig has no rows: the lucky box pays 0");
        return 0;
    }
    int n = player::MyGameInfo::instance().AllLuckyTenTimes();
    float rmb = rows.front().rmb;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (it->time <= n) {
            rmb = it->rmb;
            break;
        }
    // The pot only grows: a broken row's negative (or not-a-number) amount would take from it.
    if (!(rmb >= 0)) {
        eng::log::Warn("LuckyBoxConfig: amount {} is not a payout: the lucky box pays 0", rmb);
        return 0;
    }
    return rmb;
}

float ConfigMgr::GetPigIcon() {
    if (!piggyTaken_) {
        // Set even when the row turns out to be absent, so the lookup happens once until a reload
        // clears the flag.
        piggyTaken_ = true;
        if (auto* row = Sheet<PiggyBankConfig>().Find(1)) piggyRow_ = *row;
    }
    if (!piggyRow_) {
        eng::log::Warn("PiggyBankConfig has no row with key 1: the piggy bank gets 0");
        return 0;
    }
    // The draw is made in whole hundredths with the upper end left out: min 0.25 and max 0.5 give
    // 25 to 49, so 0.25 to 0.49 yuan.
    int lo = static_cast<int>(piggyRow_->min * 100);
    int hi = static_cast<int>(piggyRow_->max * 100);
    return static_cast<float>(Rng().Range(lo, hi)) / 100.f;
}

float ConfigMgr::GetRedVoucher2(float haveVoucher) {
    // Used when no section holds the balance: the draw can only be 0, which the floor below raises
    // to 0.01.
    int lo = 0, hi = 1;
    for (auto& row : redSections) {
        if (row.Section.size() >= 2 && row.Section[0] <= haveVoucher && haveVoucher < row.Section[1]) {
            lo = static_cast<int>(row.Min * 100);
            // The added 1 makes Max itself reachable, unlike in GetPigIcon: Min 0.25 and Max 0.5
            // draw from 25 to 50.
            hi = static_cast<int>(row.Max * 100) + 1;
            break;
        }
    }
    int a = Rng().Range(lo, hi);
    return static_cast<float>(std::max(a, 1)) / 100.f;
}

int ConfigMgr::GetFreeIcon(int type) {
    for (auto& row : redIconConfigs)
        if (row.type == type) return row.reward;
    eng::log::Warn("获取红包币失败，请检查红包类型是否配置。");
    return 0;
}

int ConfigMgr::GetVideoIcon(int type) {
    // This comes before the table search, so in this state the type is not checked and an unknown
    // one gives no warning.
    if (player::MyGameInfo::instance().isNew() == 0) return 88888;
    for (auto& row : redIconConfigs)
        if (row.type == type) return row.video_reward;
    eng::log::Warn("获取红包币失败，请检查红包类型是否配置。");
    return 0;
}

float ConfigMgr::GetDamping() {
    int v = player::MyGameInfo::instance().TodayVideo();
    // Each band includes min and excludes max, so adjoining bands do not overlap. The scale is a
    // percentage: 80 gives a factor of 0.8.
    for (auto& row : dampingConfigs)
        if (row.min <= v && v < row.max) return static_cast<float>(row.scale) / 100.f;
    return 100;
}

void ConfigMgr::SetServerConfig(std::vector<ServerConfig> configs) {
    // Storing the records does not apply them; the tuning changes at the next SetCurrServerConfig.
    serverConfigs = std::move(configs);
}

void ConfigMgr::SetCurrServerConfig(float ecpmFigure) {
    // No records received is different from an empty list: the first resets the coefficient to 1,
    // the second leaves the current choice alone. The minimum and maximum are kept in both cases.
    if (!serverConfigs) {
        coefficientValue = 1;
        return;
    }
    for (auto& record : *serverConfigs) {
        int a = 0, b = 0;
        if (!record.Interval(a, b)) {
            eng::log::Warn("server tuning record {}: malformed ecpmInterval '{}'; skipped", record.id,
                           record.ecpmInterval);
            continue;
        }
        // The interval includes its lower end and excludes its upper one: for 10 to 20, a figure
        // of 10 matches and 20 does not. A malformed record is passed over, so a later one can
        // still match.
        if (static_cast<float>(a) <= ecpmFigure && ecpmFigure < static_cast<float>(b)) {
            coefficientValue = record.coefficientValue;
            minValue = record.minValue;
            maxValue = record.maxValue;
            return;
        }
    }
}

void ConfigMgr::UpdateUserValueTT(const std::string& ecpmOnce) {
    // The record is chosen at once, so a claim dialog computing its reward in this video's
    // completion step already uses this video's coefficient and cap.
    float figure = 0;
    if (ParseNumber(ecpmOnce, figure))
        SetCurrServerConfig(figure);
    else
        eng::log::Warn("UpdateUserValueTT: revenue figure '{}' is not a number; the server tuning stays",
                       ecpmOnce);

    // Both requests share one answer slot of the bridge: the second goes out once the first
    // has been answered.
    host::AdControl::Instance().GetAdIntDynamicParams([this](const std::string& answer) {
        OnDynamicInfo(answer);
        // Sent even if the first answer could not be parsed, since OnDynamicInfo returns normally
        // in that case.
        host::AdControl::Instance().GetAdIntDynamicParams2(
            [this](const std::string& answer2) { OnDynamicInfo2(answer2); });
    });
}

void ConfigMgr::OnDynamicInfo(const std::string& answer) {
    auto f = ParseDynamic(answer, 4, "GetDynamicInfo");
    if (!f) return;
    ecpm = f->ecpm;
    ltv = f->ltv;
    videos = f->videos;
    rate = f->rate;
    player::MyGameInfo::instance().SetAllVideo(videos);
    // A zero figure is replaced by 100 before it is published, so observers of ECPMUpdate do not
    // receive 0 from here. The player's video count is already stored by then.
    if (ecpm == 0) ecpm = 100;
    ECPMUpdate.Set(ecpm);
}

// Stores the day's figures as they arrive: a zero dayEcpm is kept, and nothing is published to
// observers.
void ConfigMgr::OnDynamicInfo2(const std::string& answer) {
    auto f = ParseDynamic(answer, 3, "GetDynamicInfo2");
    if (!f) return;
    dayEcpm = f->ecpm;
    DayLtv = f->ltv;
    dayVideos = f->videos;
    player::MyGameInfo::instance().SetTodayVideo(dayVideos);
}

}  // namespace economy
