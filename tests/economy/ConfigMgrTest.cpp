/*
 * Checks how the workbook's sheets are loaded and validated, and how rewards, thresholds and
 * server tuning are looked up in them. A test that needs its own figures writes them into a
 * WorkbookDir and then starts a TestWorld on it; the first ConfigMgr::Instance() call in that
 * world loads the sheets, so files changed later have no effect. ConfigMgr and MyGameInfo work as
 * a pair: the tests set the player's counters and read the outcome from either one. Bad data shows
 * up as log entries and not as exceptions, so the captured log is part of the expected result.
 */
#include <gtest/gtest.h>

#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "economy/GameConfigValidator.h"
#include "engine/Log.h"
#include "player/MyGameInfo.h"
#include "support/EconomyWorld.h"

using economy::ConfigMgr;
using economy::ServerConfig;
using nlohmann::json;
using namespace testing_support;

namespace {
// Level and text must match in the same entry. Taking the captured log empties it, so a test that
// looks for several messages keeps the log in a variable and passes it here each time.
bool Logged(const std::vector<eng::LogEntry>& log, eng::LogLevel level, const std::string& part) {
    for (auto& e : log)
        if (e.level == level && e.text.find(part) != std::string::npos) return true;
    return false;
}
}  // namespace

TEST(GameConfig, TheShippedWorkbookPassesTheValidator) {
    TestWorld w;
    // The validator returns its findings as a list of texts, and each is reported as its own
    // failure, so one run shows everything that is wrong with the workbook.
    auto problems = economy::ValidateGameConfig(ConfigMgr::Instance());
    for (auto& p : problems) ADD_FAILURE() << p;
    EXPECT_TRUE(eng::log::TakeCaptured().empty()) << "every sheet loads without a report";
}

TEST(GameConfig, TheValidatorNamesWhatALookupWouldTripOver) {
    WorkbookDir book;
    // This one sheet breaks two rules: 100 before 50 is not ascending, and the first band starts
    // at 100 where 0 is required, which would leave lower figures without a band.
    book.Sheet("ECPMConfig",
               json::array({{{"id", 1}, {"ecpm", 100}, {"coefficient", 1}, {"coefficient2", 1}},
                            {{"id", 2}, {"ecpm", 50}, {"coefficient", 1}, {"coefficient2", 1}}}));
    book.Sheet("VideoDampingConfig", json::array({{{"id", 2}, {"allVideos", 0}, {"coefficient", 1}}}));
    // Again two findings from one row: the value of the first tier, and two withdrawals a day with
    // a single key, where each withdrawal needs its own.
    book.Sheet("ShareRedSchdule",
               json::array({{{"QuotaId", 1}, {"Value", 0.5}, {"GetMoneyKey", {"a"}}, {"Times", 2}}}));
    book.Sheet("LotteryConfig",
               json::array({{{"ID", 1}, {"type", 1}, {"reward", 1}, {"prob", 1}, {"str", "x"}}}));
    book.Remove("StarBoxConfig");
    TestWorld w(EconomyOptions(&book));
    auto problems = economy::ValidateGameConfig(ConfigMgr::Instance());
    // Searches for a part of the text in any finding, so further findings or a different order do
    // not disturb the checks.
    auto has = [&](const std::string& part) {
        for (auto& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("ECPMConfig: rows 1 and 2 are not ascending by ecpm"));
    EXPECT_TRUE(has("ECPMConfig: the first band must start at 0"));
    EXPECT_TRUE(has("VideoDampingConfig: row 1 has id 2"));
    EXPECT_TRUE(has("ShareRedSchdule: the first tier is 0.5 yuan"));
    EXPECT_TRUE(has("ShareRedSchdule: tier 0.5 allows 2 withdrawals a day but has 1 keys"));
    EXPECT_TRUE(has("LotteryConfig: has 1 sectors"));
    EXPECT_TRUE(has("StarBoxConfig: cannot be loaded: the file is missing"));
}

TEST(GameConfig, ASheetThatCannotBeLoadedIsReportedAndHasNoRows) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The cases go from the whole text down to single rows: broken JSON, a wrong outer type, a
    // wrong column type, a fraction in an integer column, a missing key and a repeated key. Rows
    // are counted from 1 in the messages.
    for (auto c :
         std::vector<Case>{{"[{\"id\":1,", "not valid JSON"},
                           {"{\"id\":1}", "not a list of rows"},
                           {"[{\"id\":1,\"Star\":\"many\"}]", "row 1: column 'Star' is not an integer"},
                           {"[{\"id\":1,\"Star\":2.5}]", "row 1: column 'Star' is not an integer"},
                           {"[{\"id\":1,\"Star\":20},{\"Star\":30}]", "row 2: column 'id' is missing"},
                           {"[{\"id\":1,\"Star\":20},{\"id\":1,\"Star\":30}]", "row 2: key 1 repeats"}}) {
        WorkbookDir book;
        // Writes the text unchanged, which lets even broken JSON reach the loader.
        book.RawSheet("StarBoxConfig", c.text);
        TestWorld w(EconomyOptions(&book));
        auto& config = ConfigMgr::Instance();
        // A sheet is taken whole or not at all: in the last two cases the first row is valid, yet
        // it is discarded with the bad one.
        EXPECT_TRUE(config.GetCongigLsit<economy::StarBoxConfig>().empty()) << c.text;
        auto log = eng::log::TakeCaptured();
        EXPECT_TRUE(Logged(log, eng::LogLevel::Error, "GameConfig/StarBoxConfig.json")) << c.text;
        EXPECT_TRUE(Logged(log, eng::LogLevel::Error, c.reason)) << c.text;
        EXPECT_EQ(player::MyGameInfo::instance().openStars, 20) << "the threshold keeps its start value";
        EXPECT_FALSE(config.GetCongigLsit<economy::ECPMConfig>().empty()) << "other sheets still load";
    }
}

TEST(GameConfig, RowsKeepSheetOrderAndTheirColumns) {
    TestWorld w;
    auto& tiers = ConfigMgr::Instance().GetCongigLsit<economy::ShareRedSchdule>();
    ASSERT_GE(tiers.size(), 2u);
    EXPECT_EQ(tiers[0].QuotaId, 1);
    // One key per daily withdrawal, the same rule the validator enforces for this sheet.
    EXPECT_EQ(tiers[0].GetMoneyKey.size(), size_t(tiers[0].Times));
    auto& tasks = ConfigMgr::Instance().GetCongigLsit<economy::DayTaskConfig>();
    ASSERT_FALSE(tasks.empty());
    EXPECT_EQ(tasks[0].ID, 1);
    EXPECT_EQ(tasks[0].describe.size(), 2u);
    EXPECT_EQ(ConfigMgr::Instance().levelConfigs.front().level, 1);
}

TEST(ConfigMgr, TakesTheSheetsTheStartUpCheckReadInsteadOfParsingThemAgain) {
    WorkbookDir book;
    book.RawSheet("StarBoxConfig", R"([{"id":1,"Star":20}])");
    TestWorld w(EconomyOptions(&book));
    // The world owns this store of parsed sheets. Reading a sheet through it here plays the part
    // of the start-up check, and ConfigMgr later takes the parsed rows out of it.
    auto& read = core::World::Current().Get<economy::ReadSheets>();
    ASSERT_EQ(read.Read<economy::StarBoxConfig>().Rows().size(), 1u);
    // Files changed after the check: the game runs on what was checked, and a sheet the
    // check did not read comes from its file.
    book.RawSheet("StarBoxConfig", R"([{"id":1,"Star":35}])");
    // This sheet was not read beforehand, so its broken text does reach the loader and leaves it
    // without rows. The star box sheet shows the opposite: it keeps 20 although its file now says
    // 35.
    book.RawSheet("LuckyBoxConfig", "not a sheet");
    auto& config = ConfigMgr::Instance();
    ASSERT_EQ(config.GetCongigLsit<economy::StarBoxConfig>().size(), 1u);
    EXPECT_EQ(config.GetCongigLsit<economy::StarBoxConfig>()[0].Star, 20);
    EXPECT_TRUE(config.GetCongigLsit<economy::LuckyBoxConfig>().empty());
    EXPECT_EQ(read.Take<economy::StarBoxConfig>(), nullptr) << "handed over, not kept twice";
    // Discards the error logged for the broken lucky box sheet, which is expected here.
    eng::log::TakeCaptured();
}

// Each row's time is the draw count from which its amount applies, up to the next row's time: 5
// draws still get 0.5 from the row at 3, and 6 draws get 0.3. Counts below the first row use the
// first row, and those past the last row stay on it.
TEST(ConfigMgr, LuckyBoxAmountByDrawCount) {
    WorkbookDir book;
    book.Sheet("LuckyBoxConfig", json::array({{{"id", 1}, {"time", 3}, {"rmb", 0.5}},
                                              {{"id", 2}, {"time", 6}, {"rmb", 0.3}},
                                              {{"id", 3}, {"time", 10}, {"rmb", 0.1}},
                                              {{"id", 4}, {"time", 20}, {"rmb", -0.5}}}));
    TestWorld w(EconomyOptions(&book));
    auto& info = player::MyGameInfo::instance();
    struct Case {
        int draws;
        float rmb;
    };
    for (auto c : std::vector<Case>{{1, 0.5f},
                                    {3, 0.5f},
                                    {5, 0.5f},
                                    {6, 0.3f},
                                    {9, 0.3f},
                                    {10, 0.1f},
                                    {19, 0.1f},
                                    {20, 0.f} /* a negative amount pays nothing */,
                                    {99, 0.f}}) {
        info.SetAllLuckyTenTimes(c.draws);
        EXPECT_EQ(ConfigMgr::Instance().GetLuckyBoxRmb(), c.rmb) << c.draws;
    }
}

// The number of boxes already opened picks the row: none gives 10 stars and one gives 25. With
// seven there is no matching row, and the threshold stays at 25.
TEST(ConfigMgr, StarBoxThresholdPastTheLastRowKeepsTheLast) {
    WorkbookDir book;
    book.Sheet("StarBoxConfig", json::array({{{"id", 1}, {"Star", 10}}, {{"id", 2}, {"Star", 25}}}));
    TestWorld w(EconomyOptions(&book));
    auto& info = player::MyGameInfo::instance();
    // Called only for its effect: the first access loads the sheets and sets the threshold in the
    // player's data.
    ConfigMgr::Instance();
    EXPECT_EQ(info.openStars, 10) << "applied when the configuration loads";
    info.SetOpenStarBoxs(1);
    EXPECT_EQ(info.openStars, 25);
    info.SetOpenStarBoxs(7);
    EXPECT_EQ(info.openStars, 25);
}

// The amount is random, so the test collects the distinct results in hundredths. Between 0.10 and
// 0.19 there are ten, and 2000 draws are far more than enough to meet each of them if they are
// about equally likely.
TEST(ConfigMgr, PiggyDepositIsDrawnToTheHundredthBelowTheUpperBound) {
    WorkbookDir book;
    book.Sheet("PiggyBankConfig", json::array({{{"type", 1}, {"max", 0.2}, {"min", 0.1}}}));
    TestWorld w(EconomyOptions(&book));
    std::set<int> cents;
    for (int i = 0; i < 2000; ++i) {
        float v = ConfigMgr::Instance().GetPigIcon();
        // Rounds because a float such as 0.19 times 100 can land just below the whole number, and
        // a plain cast would then count it one hundredth too low.
        cents.insert(static_cast<int>(std::lround(v * 100)));
    }
    EXPECT_EQ(*cents.begin(), 10);
    EXPECT_EQ(*cents.rbegin(), 19) << "0.20 is never drawn";
    EXPECT_EQ(cents.size(), 10u);
}

// A row's exp is the upper end of its level, compared with the sum of video and level experience.
// Beyond the last row's 300 no row matches, and the level already reached is kept.
TEST(ConfigMgr, UserLevelAboveTheLastRowKeepsThePreviousOne) {
    WorkbookDir book;
    book.Sheet("UserLevelConfig", json::array({{{"id", 1}, {"level", 1}, {"exp", 100}},
                                               {{"id", 2}, {"level", 2}, {"exp", 300}}}));
    TestWorld w(EconomyOptions(&book));
    auto& info = player::MyGameInfo::instance();
    auto& config = ConfigMgr::Instance();
    EXPECT_EQ(config.UserLevelUpdate.Get().level, 1);
    std::vector<int> seen;
    // Subscribing delivers the current value at once, which is where the leading 1 in the expected
    // list comes from.
    config.UserLevelUpdate.Subscribe([&](const economy::UserLevelConfig& r) { seen.push_back(r.level); });
    info.SetVideoExp(150);
    info.SetLevelExp(100);  // 250: level 2
    // The setter replaces the video part and does not add to it: 900 + 100 makes 1000. Since the
    // level stays at 2, nothing new is published.
    info.SetVideoExp(900);  // 1000: above every row
    EXPECT_EQ(config.UserLevelUpdate.Get().level, 2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(ConfigMgr, FixedRewardLookups) {
    TestWorld w;
    auto& config = ConfigMgr::Instance();
    auto& info = player::MyGameInfo::instance();
    EXPECT_EQ(config.GetVideoIcon(0), 88888) << "a new player";
    // Ends the new-player case, so that the amounts below can be compared with the sheet's row.
    info.SetisNew(1);
    auto* row = config.Sheet<economy::RedIconConfig>().Find(4);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(config.GetVideoIcon(4), row->video_reward);
    EXPECT_EQ(config.GetFreeIcon(4), row->reward);
    // Clears earlier entries so that the log holds just the two messages from the lookups of type
    // 42, one for each function. Both lookups answer 0 for a type without a row.
    eng::log::ClearCaptured();
    EXPECT_EQ(config.GetVideoIcon(42), 0);
    EXPECT_EQ(config.GetFreeIcon(42), 0);
    auto log = eng::log::TakeCaptured();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, "获取红包币失败，请检查红包类型是否配置。");

    // Damping: scale / 100 inside a step, 100 (not 1.0) outside every step.
    info.SetTodayVideo(0);
    EXPECT_FLOAT_EQ(config.GetDamping(), 1.0f);
    info.SetTodayVideo(-5);
    EXPECT_FLOAT_EQ(config.GetDamping(), 100.f);

    // Voucher amounts stay within the section's range, at least 0.01.
    for (int i = 0; i < 200; ++i) {
        float v = config.GetRedVoucher2(5);
        EXPECT_GE(v, 0.5f);
        EXPECT_LE(v, 1.5f);
        EXPECT_EQ(config.GetRedVoucher2(-1), 0.01f);
    }
}

TEST(ServerTuning, TheFirstIntervalHoldingTheFigureChoosesTheRecord) {
    TestWorld w;
    auto& config = ConfigMgr::Instance();
    config.SetCurrServerConfig(70);
    EXPECT_EQ(config.coefficientValue, 1.f) << "no records: coefficient 1";
    EXPECT_EQ(config.maxValue, 800);

    // The two intervals share the figure 50. An interval includes its lower end and excludes its
    // upper one, so 50 selects the second record, and 100 selects none.
    auto records = ServerConfig::ListFromJson(json::parse(R"([
        {"id":"1","projectId":"p","coefficientType":1,"ecpmInterval":"0,50","coefficientValue":0.8,"maxValue":300,"minValue":5},
        {"id":"2","projectId":"p","coefficientType":1,"ecpmInterval":"50,100","coefficientValue":1.5,"maxValue":900,"minValue":7}
    ])"));
    ASSERT_EQ(records.size(), 2u);
    config.SetServerConfig(records);
    config.SetCurrServerConfig(50);
    EXPECT_EQ(config.coefficientValue, 1.5f);
    EXPECT_EQ(config.maxValue, 900);
    EXPECT_EQ(config.minValue, 7);
    config.SetCurrServerConfig(100);
    EXPECT_EQ(config.coefficientValue, 1.5f) << "outside every interval: the previous choice stays";
    // The lower end of the first interval counts as inside, so 0 moves the choice back to the
    // first record.
    config.SetCurrServerConfig(0);
    EXPECT_EQ(config.maxValue, 300);
}

TEST(ServerTuning, MalformedIntervalsAndAnswersChangeNothingAndWarn) {
    TestWorld w;
    auto& config = ConfigMgr::Instance();
    // The first record has no comma between its bounds and the second has a bound that is not a
    // number. Both stand before the good one and carry 9s, so accepting either would show in the
    // values below.
    auto records = ServerConfig::ListFromJson(json::parse(R"([
        {"id":"bad1","ecpmInterval":"0-50","coefficientValue":9,"maxValue":9},
        {"id":"bad2","ecpmInterval":"a,50","coefficientValue":9,"maxValue":9},
        {"id":"ok","ecpmInterval":"0,50","coefficientValue":2,"maxValue":400}
    ])"));
    config.SetServerConfig(records);
    // Leaves only what the choice itself logs, so the two warnings must come from skipping the bad
    // records.
    eng::log::ClearCaptured();
    config.SetCurrServerConfig(10);
    EXPECT_EQ(config.coefficientValue, 2.f);
    EXPECT_EQ(config.maxValue, 400);
    auto log = eng::log::TakeCaptured();
    EXPECT_TRUE(Logged(log, eng::LogLevel::Warning, "bad1"));
    EXPECT_TRUE(Logged(log, eng::LogLevel::Warning, "bad2"));

    auto& info = player::MyGameInfo::instance();
    // An answer needs four fields separated by colons, all numeric. The middle two start with a
    // valid 150, yet ecpm stays at 100: nothing is stored unless the whole answer can be read.
    for (const char* answer : {"", "150:10:3", "150:10:x:1", "abc:10:3:1"}) {
        config.OnDynamicInfo(answer);
        EXPECT_EQ(config.ecpm, 100.f) << answer;
        EXPECT_EQ(info.AllVideo(), 0) << answer;
        EXPECT_TRUE(Logged(eng::log::TakeCaptured(), eng::LogLevel::Warning, "GetDynamicInfo")) << answer;
    }
    // This answer has two fields where three are needed, so today's count stays at 0.
    config.OnDynamicInfo2("1:2");
    EXPECT_EQ(info.TodayVideo(), 0);
    EXPECT_TRUE(Logged(eng::log::TakeCaptured(), eng::LogLevel::Warning, "GetDynamicInfo2"));

    config.UpdateUserValueTT("lots");
    EXPECT_EQ(config.coefficientValue, 2.f) << "a figure that is not a number keeps the tuning";
    EXPECT_TRUE(Logged(eng::log::TakeCaptured(), eng::LogLevel::Warning, "UpdateUserValueTT"));
}

TEST(ServerTuning, HostAnswersSetTheFiguresAndTheVideoCounts) {
    TestWorld w;
    auto& config = ConfigMgr::Instance();
    auto& info = player::MyGameInfo::instance();
    std::vector<float> published;
    config.ECPMUpdate.Subscribe([&](float v) { published.push_back(v); });
    // The fields are the revenue figure, ltv, the count of all videos and the rate, in that order.
    // Today's count is not among them, but it becomes 1 here and holds until the second answer
    // replaces it.
    config.OnDynamicInfo("0:12.5:7:0.5");
    EXPECT_EQ(config.ecpm, 100.f) << "a revenue figure of 0 stores 100";
    EXPECT_EQ(config.ltv, 12.5f);
    EXPECT_EQ(config.rate, 0.5f);
    EXPECT_EQ(info.AllVideo(), 7);
    EXPECT_EQ(info.TodayVideo(), 1);
    EXPECT_EQ(published.back(), 100.f);
    // The first field is the day's revenue figure and the third the day's videos, which also
    // overwrites the player's count for today.
    config.OnDynamicInfo2("80:3:4");
    EXPECT_EQ(config.dayEcpm, 80.f);
    EXPECT_EQ(config.dayVideos, 4);
    EXPECT_EQ(info.TodayVideo(), 4);

    // Off the device one completed video brings the simulated figures: 200 and 200.
    config.UpdateUserValueTT("150");
    EXPECT_EQ(info.AllVideo(), 200);
    EXPECT_EQ(info.TodayVideo(), 200);
}

TEST(GameConfig, TheScoreTableLoadsWithTheWorkbook) {
    {
        // The inner block ends this world before the next one is created, because
        // ConfigMgr::Instance() always works on the current world.
        TestWorld w;
        auto rows = economy::LoadScoreConfig();
        ASSERT_TRUE(rows);
        // The table can also be loaded on its own, without ConfigMgr, and both ways must give the
        // same rows.
        EXPECT_EQ(*rows, ConfigMgr::Instance().scoreConfigs);
        EXPECT_FALSE(rows->empty());
    }
    WorkbookDir book;
    book.RawSheet("ScoreConfig", R"([{"id":1,"addScore":5}])");
    TestWorld w(EconomyOptions(&book));
    // A failed load gives no value at all, which differs from a table without rows. ConfigMgr, by
    // contrast, ends up with an empty list.
    EXPECT_FALSE(economy::LoadScoreConfig());
    EXPECT_TRUE(ConfigMgr::Instance().scoreConfigs.empty());
    EXPECT_TRUE(Logged(eng::log::TakeCaptured(), eng::LogLevel::Error, "column 'deductScore' is missing"));
}
