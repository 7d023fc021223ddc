/*
 * Checks the stored player state behind MyGameInfo: defaults, what setters change besides their
 * own value, the daily reset, score records and the analytics events sent along the way. Tests
 * build a world first, whose prefs and records back the singleton, and only then fetch
 * MyGameInfo::instance(). Values go in through setters, or straight into the prefs where side
 * effects would disturb the case; results are read from properties, prefs, PigMoneyData or the
 * events taken from UmengDisMgr. Where dates matter, the clock is set before Init compares it with
 * the stored stamps. Restart tests open a second world over the same directory.
 */
#include <gtest/gtest.h>

#include "economy/ConfigMgr.h"
#include "economy/NewUserLadder.h"
#include "economy/RedWithdrawData.h"
#include "engine/Log.h"
#include "host/UmengDisMgr.h"
#include "platform/Database.h"
#include "platform/PrefsStore.h"
#include "platform/RecordStore.h"
#include "player/MyGameInfo.h"
#include "player/PigMoneyData.h"
#include "support/EconomyWorld.h"
#include "support/KillAtCommit.h"

using player::MyGameInfo;
using namespace testing_support;

namespace {

// Needs one event with exactly this key and this label; other events in the list do not matter.
bool Sent(const std::vector<host::UmengDisMgr::Sent>& sent, const std::string& key,
          const std::string& label) {
    for (auto& s : sent)
        if (s.key == key && s.label == label) return true;
    return false;
}

}  // namespace

TEST(MyGameInfo, EveryKeyReadsItsDefaultOnAFreshInstall) {
    TestWorld w;
    auto& info = MyGameInfo::instance();
    // The stored-key table of the record: key, default.
    const std::map<std::string, nlohmann::json> expected{{"OnlineDataTime", "0001/01/01 00:00:00"},
                                                         {"FristDataTime", "0001/01/01 00:00:00"},
                                                         {"ABFlag", "B"},
                                                         {"isNew", 0},
                                                         {"isFirstRed", 1},
                                                         {"Alllevel", 0},
                                                         {"Todaylevel", 0},
                                                         {"AllVideo", 0},
                                                         {"TodayVideo", 0},
                                                         {"AllCashRed", 0},
                                                         {"TodayCashRed", 0},
                                                         {"TodayDanglingBox", 0},
                                                         {"TodayLottery", 0},
                                                         {"DayLotteryTime", 0},
                                                         {"TodayAdvancedBox", 0},
                                                         {"TodayHaveGetTasks", 0},
                                                         {"RemoveTile1", 0},
                                                         {"RemoveTile2", 0},
                                                         {"RemoveTile3", 0},
                                                         {"RemoveTile4", 0},
                                                         {"LuckyOneTimes", 3},
                                                         {"LuckyTenTimes", 5},
                                                         {"AllLuckyTenTimes", 1},
                                                         {"LuckyRmb", 0.0},
                                                         {"VideoExp", 0},
                                                         {"LevelExp", 0},
                                                         {"HaveClickRed", 0},
                                                         {"SiginTimes", 0},
                                                         {"SiginDataTime", "0001/01/01 00:00:00"},
                                                         {"PhoneSiginTime", 0},
                                                         {"PhoneDataTime", "0001/01/01 00:00:00"},
                                                         {"HaveDebris", 0},
                                                         {"LimitClickDataTime", "0001/01/01 00:00:00"},
                                                         {"ActivityDataTime1", "0001/01/01 00:00:00"},
                                                         {"ActivityDataTime2", "0001/01/01 00:00:00"},
                                                         {"IsActivity1Get", 0},
                                                         {"IsActivity2Get", 0},
                                                         {"IsOpenGame", 0},
                                                         {"StarBoxs", 0},
                                                         {"CanOpenStarBoxs", 0},
                                                         {"OpenStarBoxs", 0},
                                                         {"CanOpenChallengeBoxs", 0},
                                                         {"UncollectedBox", 0},
                                                         {"OpenChallengeBoxs", 0},
                                                         {"PropBooms", 1},
                                                         {"PropColors", 1},
                                                         {"PropResetss", 1},
                                                         {"difficulty", 1},
                                                         {"difficultyAddScore", 0},
                                                         {"difficultyUpdatePro", 0},
                                                         {"difficultyUpdateScore", 0},
                                                         {"isHaveGuide", 0},
                                                         {"ReStartGameTimes", 0},
                                                         {"IsFailding", 0},
                                                         {"GameScore", 0},
                                                         {"GameMaxScore", 0},
                                                         {"RMB", 0.0},
                                                         {"NewManRmb", 88.8}};
    for (auto& [key, def] : expected) {
        // A key without a property gives null, which stops the test before the pointer is used.
        // The current value and the table's default are compared separately, since both must agree
        // with the list.
        auto* prop = MyGameInfo::FindProperty(key);
        ASSERT_NE(prop, nullptr) << key;
        EXPECT_EQ(prop->key, key);
        EXPECT_EQ(prop->get(info), def) << key;
        EXPECT_EQ(prop->defaultValue, def) << key;
    }
    // Every property of the table is one of the keys above (isMajiaGuide shares "isHaveGuide").
    for (auto& p : MyGameInfo::Properties()) EXPECT_TRUE(expected.count(p.key)) << p.name << " " << p.key;
    // Lookup also works by property name, which can differ from the key the value is stored under.
    EXPECT_EQ(MyGameInfo::FindProperty("GameRmb")->key, "RMB");
    EXPECT_EQ(MyGameInfo::FindProperty("isMajiaGuide")->key, "isHaveGuide");

    // Run-time fields at creation.
    EXPECT_TRUE(info.isVedioing);
    EXPECT_FALSE(info.isOpenRed);
    EXPECT_EQ(info.currPropDay, 1);
    EXPECT_EQ(info.debrisList, (std::vector<int>{5, 10, 5, 10, 5, 10, 20}));
    EXPECT_EQ(info.GrowInv, 5);
    EXPECT_EQ(info.maxLottery, 20);
}

TEST(MyGameInfo, SetterSideEffects) {
    struct Case {
        const char* what;
        std::function<void(MyGameInfo&)> act;
        std::map<std::string, int> ints;  // keys and the values they must hold afterwards
    };
    // The challenge box cases probe a series five apart: 4 and 9 bring a box and 5 does not, while
    // -1, which continues the series downwards, must not count because it is not positive.
    const std::vector<Case> cases{
        {"isNew stores 1 whatever is given", [](auto& m) { m.SetisNew(0); }, {{"isNew", 1}}},
        {"isNew stores 1 for 7 too", [](auto& m) { m.SetisNew(7); }, {{"isNew", 1}}},
        {"Alllevel 4 raises Todaylevel and brings a challenge box",
         [](auto& m) { m.SetAlllevel(4); },
         {{"Alllevel", 4}, {"Todaylevel", 1}, {"CanOpenChallengeBoxs", 1}}},
        {"Alllevel 5 brings none",
         [](auto& m) { m.SetAlllevel(5); },
         {{"Todaylevel", 1}, {"CanOpenChallengeBoxs", 0}}},
        {"Alllevel 9 brings one", [](auto& m) { m.SetAlllevel(9); }, {{"CanOpenChallengeBoxs", 1}}},
        {"Alllevel -1 brings none (only a positive count can)",
         [](auto& m) { m.SetAlllevel(-1); },
         {{"Todaylevel", 1}, {"CanOpenChallengeBoxs", 0}}},
        {"the same AllVideo twice raises TodayVideo once",
         [](auto& m) {
             // The first call changes the total from 0 to 3 and raises TodayVideo to 1; the second
             // finds 3 already stored and raises nothing. The change counts once, whatever its
             // size.
             m.SetAllVideo(3);
             m.SetAllVideo(3);
         },
         {{"AllVideo", 3}, {"TodayVideo", 1}}},
        {"AllVideo back to 0 (unchanged) does nothing",
         [](auto& m) { m.SetAllVideo(0); },
         {{"TodayVideo", 0}}},
        {"the same AllCashRed twice raises TodayCashRed once",
         [](auto& m) {
             m.SetAllCashRed(2);
             m.SetAllCashRed(2);
         },
         {{"AllCashRed", 2}, {"TodayCashRed", 1}}},
        {"VideoExp below 230000 is stored", [](auto& m) { m.SetVideoExp(229999); }, {{"VideoExp", 229999}}},
        {"VideoExp of 230000 is dropped",
         [](auto& m) {
             // A value is stored first so that dropping shows: 230000 must leave 100 in place,
             // neither cut to the limit nor reset to 0. Together with 229999 above, this pins the
             // limit exactly.
             m.SetVideoExp(100);
             m.SetVideoExp(230000);
         },
         {{"VideoExp", 100}}},
        {"LevelExp of 50000 is dropped",
         [](auto& m) {
             m.SetLevelExp(40);
             m.SetLevelExp(50000);
         },
         {{"LevelExp", 40}}},
        {"StarBoxs reaching openStars readies a star box",
         [](auto& m) { m.SetStarBoxs(m.openStars); },
         {{"CanOpenStarBoxs", 1}}},
        {"StarBoxs below openStars does not",
         [](auto& m) { m.SetStarBoxs(m.openStars - 1); },
         {{"CanOpenStarBoxs", 0}}},
        {"SetTodayTask marks the task and raises TodayHaveGetTasks",
         [](auto& m) {
             m.SetTodayTask(3);
             m.SetTodayTask(4);
         },
         {{"IsGetTodayTask3", 1}, {"IsGetTodayTask4", 1}, {"TodayHaveGetTasks", 2}}},
        {"GetNewTask stores the composite key",
         [](auto& m) { m.GetNewTask(2, "videoTask"); },
         {{"2-videoTask", 1}}},
        {"isMajiaGuide writes the classic tutorial flag",
         [](auto& m) { m.SetisMajiaGuide(1); },
         {{"isHaveGuide", 1}}},
    };
    for (auto& c : cases) {
        TestWorld w;
        auto& info = MyGameInfo::instance();
        c.act(info);
        for (auto& [key, value] : c.ints) {
            auto* prop = MyGameInfo::FindProperty(key);
            // Keys built from a number, such as "IsGetTodayTask3" and "2-videoTask", have no
            // property and are read straight from the prefs, with 0 for missing. The others go
            // through their property, so an unset one shows its default.
            int stored = prop ? prop->get(info).get<int>() : w.Prefs().GetInt(key, 0);
            EXPECT_EQ(stored, value) << c.what << ": " << key;
        }
    }
}

TEST(MyGameInfo, SideEffectsReachTheLadderThePiggyBankAndTheConfiguration) {
    TestWorld w;
    auto& info = MyGameInfo::instance();
    auto& umeng = host::UmengDisMgr::Instance();
    // Takes away whatever was sent while the world was created, so that the checks below see only
    // events of the setters.
    umeng.TakeSent();

    info.SetAllVideo(5);
    EXPECT_GT(player::PigMoneyData::instance().TodayDayPigMoney(), 0.f) << "a changed total adds a deposit";
    // Day 1 of the shipped ladder asks for 3 videos: the new total reaches it.
    EXPECT_TRUE(Sent(umeng.TakeSent(), "new_achieve", "1_是_视频3次"));

    float before = player::PigMoneyData::instance().TodayDayPigMoney();
    info.SetAllVideo(5);
    EXPECT_EQ(player::PigMoneyData::instance().TodayDayPigMoney(), before)
        << "an unchanged total adds nothing";

    info.SetNewManRmb(95.f);
    EXPECT_TRUE(Sent(umeng.TakeSent(), "level_fresher", "80"));
    info.SetNewManRmb(10.f);
    EXPECT_TRUE(Sent(umeng.TakeSent(), "level_fresher", "128"));

    // Set first, because SetAlllevel(4) brings a challenge box and the event for its arrival
    // carries this text as its label.
    info.levelAndTurn = "4_0";
    info.SetAlllevel(4);
    EXPECT_TRUE(Sent(umeng.TakeSent(), "tz_box_arrive", "4_0"));

    // OpenStarBoxs moves the threshold to the next star-box row.
    auto& stars = economy::ConfigMgr::Instance().GetCongigLsit<economy::StarBoxConfig>();
    // Row 1 is read below, so the table needs two rows. The number of opened boxes serves as the
    // row index: with one opened, the threshold comes from stars[1].
    ASSERT_GE(stars.size(), 2u);
    info.SetOpenStarBoxs(1);
    EXPECT_EQ(info.openStars, stars[1].Star);

    // Experience moves the published user level.
    auto& levels = economy::ConfigMgr::Instance().GetCongigLsit<economy::UserLevelConfig>();
    // Having exactly the experience of a row is enough to reach it.
    info.SetVideoExp(levels[2].exp);
    EXPECT_EQ(economy::ConfigMgr::Instance().UserLevelUpdate.Get(), levels[2]);
}

TEST(MyGameInfo, InitOnAFreshInstallStampsTheFirstStartWithoutAReset) {
    TestWorld w;
    SetServerNow(2026, 12, 22, 9, 30);
    auto& info = MyGameInfo::instance();
    info.SetTodaylevel(3);
    info.Init();
    EXPECT_EQ(info.OnlineDataTime().ToText(), "2026/12/22 09:30:00");
    EXPECT_EQ(info.FristDataTime().ToText(), "2026/12/22 09:30:00");
    EXPECT_EQ(info.ABFlag(), "B");
    EXPECT_EQ(info.Todaylevel(), 3) << "no daily reset on the first start";
    EXPECT_EQ(info.currPropDay, 1);
    EXPECT_TRUE(info.isVedioing);
    // Just past the 5 s limit. The flag was still true right after Init, so it is the elapsed time
    // that clears it and not Init itself.
    w.Advance(5.1);
    EXPECT_FALSE(info.isVedioing) << "cleared 5 s after the start";
}

TEST(MyGameInfo, DayResetRunsOnceOnAnotherCalendarDayAndNeverOnTheSameDay) {
    struct Case {
        const char* what;
        util::DateTime start;
        bool reset;
    };
    // Every case is compared with this stamp, and only the calendar date decides: 23:59:59 on the
    // same day, almost 16 hours later, is no new day, while 00:00:01 on the 23rd is.
    const auto last = util::DateTime::FromCivil(2026, 12, 22, 8, 0);
    // The past date shows that a different date is enough, even an earlier one. The last case has
    // day number 22 like the stamp, so comparing the day of the month alone would miss it.
    const std::vector<Case> cases{
        {"same day, later hour", util::DateTime::FromCivil(2026, 12, 22, 23, 59, 59), false},
        {"next day just after midnight", util::DateTime::FromCivil(2026, 12, 23, 0, 0, 1), true},
        {"a day in the past", util::DateTime::FromCivil(2026, 12, 21, 8, 0), true},
        {"same day of another month", util::DateTime::FromCivil(2027, 1, 22, 8, 0), true},
    };
    for (auto& c : cases) {
        TestWorld w;
        auto& info = MyGameInfo::instance();
        info.SetOnlineDataTime(last);
        info.SetFristDataTime(last);
        info.SetTodayVideo(7);
        info.SetTodayTask(0);
        info.SetLuckyOneTimes(0);
        player::PigMoneyData::instance().SetTodayDayPigMoney(2.5f);
        net::GameClock2::GameClock().SetNow(c.start.ToUnixMsLocal());
        info.Init();
        info.Init();  // a second call in the same run does nothing
        EXPECT_EQ(info.TodayVideo(), c.reset ? 0 : 7) << c.what;
        EXPECT_EQ(info.IsGetTodayTask(0), !c.reset) << c.what;
        EXPECT_EQ(info.LuckyOneTimes(), c.reset ? 3 : 0) << c.what;
        EXPECT_EQ(player::PigMoneyData::instance().LastDayPigMoney(), c.reset ? 2.5f : 0.f) << c.what;
        // Without a reset the stamp stays at last and is not moved on to the later hour.
        EXPECT_EQ(info.OnlineDataTime(), c.reset ? c.start : last) << c.what;
    }
}

TEST(MyGameInfo, UpdataDayResetsEveryDailyValue) {
    TestWorld w;
    auto& info = MyGameInfo::instance();
    // Written straight to the prefs, because setters can raise neighbouring counters, as
    // SetAlllevel does with Todaylevel.
    for (auto* k : {"DayLotteryTime", "Todaylevel", "TodayVideo", "TodayCashRed", "TodayDanglingBox",
                    "TodayHaveGetTasks", "TodayLottery", "TodayAdvancedBox", "RemoveTile1", "RemoveTile2",
                    "RemoveTile3", "RemoveTile4"})
        w.Prefs().SetInt(k, 9);
    for (int i = 0; i < 10; ++i) info.SetTodayTask(i);
    info.SetLuckyOneTimes(0);
    info.SetLuckyTenTimes(1);
    info.SetAlllevel(12);
    player::PigMoneyData::instance().SetTodayDayPigMoney(4.f);

    info.UpdataDay();
    // The default of -1 tells a stored 0 from a missing key: these must be written, not deleted.
    // isFirstRed was not set above and its default is 1, so the reset itself has to turn it to 0.
    for (auto* k : {"DayLotteryTime", "Todaylevel", "TodayVideo", "TodayCashRed", "TodayDanglingBox",
                    "TodayHaveGetTasks", "TodayLottery", "TodayAdvancedBox", "RemoveTile1", "RemoveTile2",
                    "RemoveTile3", "RemoveTile4", "isFirstRed"})
        EXPECT_EQ(w.Prefs().GetInt(k, -1), 0) << k;
    // Task marks are removed instead of set to 0, unlike the counters.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(w.Prefs().HasKey("IsGetTodayTask" + std::to_string(i)));
    EXPECT_EQ(info.LuckyOneTimes(), 3);
    EXPECT_EQ(info.LuckyTenTimes(), 5);
    EXPECT_EQ(info.Alllevel(), 12) << "totals are kept";
    EXPECT_EQ(player::PigMoneyData::instance().LastDayPigMoney(), 4.f);
    EXPECT_EQ(player::PigMoneyData::instance().TodayDayPigMoney(), 0.f);
}

TEST(MyGameInfo, NewUserDayIndexAdvancesEveryFull24HoursUpTo7) {
    struct Case {
        int64_t hoursAfterFirstStart;
        int day;
    };
    // The day is the number of whole 24-hour spans plus one, held at 7: 143 h holds 5 spans and
    // gives day 6, 144 h holds 6 and gives day 7, and 720 h would give 31 but stays at 7.
    for (auto c :
         std::vector<Case>{{0, 1}, {23, 1}, {24, 2}, {47, 2}, {48, 3}, {143, 6}, {144, 7}, {24 * 30, 7}}) {
        TestWorld w;
        auto& info = MyGameInfo::instance();
        // With a start at 15:00, 23 hours later is 14:00 on the next date, yet the index is still
        // 1: it counts full spans and not midnights, unlike the daily reset.
        auto first = util::DateTime::FromCivil(2026, 3, 1, 15, 0);
        info.SetOnlineDataTime(first);
        info.SetFristDataTime(first);
        net::GameClock2::GameClock().SetNow(
            first.AddMilliseconds(c.hoursAfterFirstStart * 3'600'000).ToUnixMsLocal());
        info.Init();
        EXPECT_EQ(info.currPropDay, c.day) << c.hoursAfterFirstStart << " h";
    }
}

TEST(MyGameInfo, ADateThatDoesNotParseIsNeverWithAWarning) {
    TestWorld w;
    // Stored as raw text, because the setter takes a DateTime and could not write this.
    w.Prefs().SetString("SiginDataTime", "yesterday-ish");
    auto& info = MyGameInfo::instance();
    EXPECT_TRUE(info.SiginDataTime().IsNever());
    auto log = eng::log::TakeCaptured();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].level, eng::LogLevel::Warning);
    EXPECT_NE(log[0].text.find("SiginDataTime"), std::string::npos);

    // A damaged last-start stamp makes the start a first start rather than stopping it.
    w.Prefs().SetString("OnlineDataTime", "garbage");
    SetServerNow(2026, 5, 5);
    info.Init();
    EXPECT_EQ(info.OnlineDataTime().ToText(), "2026/05/05 12:00:00");
}

TEST(MyGameInfo, SignInDaysCompareWithToday) {
    TestWorld w;
    SetServerNow(2026, 6, 1, 10);
    auto& info = MyGameInfo::instance();
    info.Init();
    EXPECT_FALSE(info.IsDaySigin());
    // The clock stands at 10:00 and this stamp at 00:05 of the same date, which counts as today.
    // The phone stamp below is only 10 hours and 1 minute old but carries the date before, so it
    // does not.
    info.SetSiginDataTime(util::DateTime::FromCivil(2026, 6, 1, 0, 5));
    EXPECT_TRUE(info.IsDaySigin());
    info.SetPhoneDataTime(util::DateTime::FromCivil(2026, 5, 31, 23, 59));
    EXPECT_FALSE(info.IsPhoneSigin());
}

TEST(MyGameInfo, ScoreRecordsKeepTheBestThreeDistinctScores) {
    TestWorld w;
    auto& info = MyGameInfo::instance();
    // Set before the records are added: a record keeps the restart count of its moment, read back
    // below as 2.
    info.SetReStartGameTimes(2);
    info.SetRecord(3, 900);
    info.SetRecord(2, 500);
    info.SetRecord(1, 300);
    // The list is full with 900, 500 and 300. 400 beats the lowest, so 300 falls out and level 4
    // takes the third place.
    info.SetRecord(4, 400);
    auto scores = [&] {
        std::vector<int> s;
        for (auto& r : info.GetRecord()) s.push_back(r.score);
        return s;
    };
    EXPECT_EQ(scores(), (std::vector<int>{900, 500, 400}));
    EXPECT_EQ(info.GetRecord()[2].level, 4);
    EXPECT_EQ(info.GetRecord()[2].restarts, 2);

    auto saved = w.Records().Load("Record");
    // Another level with a score already held: scores are distinct, so neither the list nor the
    // level stored with 500 changes.
    info.SetRecord(9, 500);
    EXPECT_EQ(scores(), (std::vector<int>{900, 500, 400}));
    EXPECT_EQ(w.Records().Load("Record"), saved) << "an equal score writes nothing";
}

TEST(MyGameInfo, ADamagedScoreRecordIsSkippedAndRestartsOfAnotherTypeReadAsNone) {
    TestWorld w;
    // Restarts as text aborted the game at the first look at the records before.
    w.Records().Save("Record", nlohmann::json::array({{{"level", 3}, {"score", 900}, {"restarts", "two"}},
                                                      {{"level", "x"}, {"score", 1}}}));
    auto& info = MyGameInfo::instance();
    // The two entries are damaged differently. Text for restarts only turns that field to 0 and
    // keeps the score of 900, while text for level drops the whole entry, though its score is a
    // number.
    ASSERT_EQ(info.GetRecord().size(), 1u);
    EXPECT_EQ(info.GetRecord()[0].score, 900);
    EXPECT_EQ(info.GetRecord()[0].restarts, 0);
}

TEST(MyGameInfo, ValuesSurviveARestart) {
    TempDir data;
    {
        // This world closes at the end of the block, before the second one opens the same
        // directory. data is declared outside, so the save file outlives it.
        core::World w(EconomyOptions(nullptr, &data));
        auto& info = MyGameInfo::instance();
        info.SetAlllevel(7);
        info.SetGameRmb(1.25f);
        info.SetSiginDataTime(util::DateTime::FromCivil(2026, 2, 3, 4, 5, 6));
        info.SetABFlag("A");
        info.SetRecord(5, 1234);
    }
    core::World w(EconomyOptions(nullptr, &data));
    auto& info = MyGameInfo::instance();
    EXPECT_EQ(info.Alllevel(), 7);
    // Not set directly: it is the side effect of SetAlllevel(7), and it has to be stored along
    // with the total.
    EXPECT_EQ(info.Todaylevel(), 1);
    EXPECT_EQ(info.GameRmb(), 1.25f);
    EXPECT_EQ(info.SiginDataTime(), util::DateTime::FromCivil(2026, 2, 3, 4, 5, 6));
    EXPECT_EQ(info.ABFlag(), "A");
    ASSERT_EQ(info.GetRecord().size(), 1u);
    EXPECT_EQ(info.GetRecord()[0].score, 1234);
}

TEST(MyGameInfo, NewUserLadderReportsEachAchievedUntakenTaskOfTheUnlockedDays) {
    WorkbookDir book;
    // Builds one ladder row. Each task is a pair whose first number is the target; expTask is left
    // at zeros and plays no part in the checks.
    auto day = [](int id, float cash, float level, float video, float tasks) {
        return nlohmann::json{{"Id", id},
                              {"cashTask", {cash, 1.0}},
                              {"levelTask", {level, 1.0}},
                              {"videoTask", {video, 1.0}},
                              {"dayTask", {tasks, 1.0}},
                              {"expTask", {0, 0}}};
    };
    // Written before the world is created, which gets the book through its options. Day 1 asks for
    // 0.5 cash, level 2, 3 videos and 1 task; day 2 for 100, 5, 30 and 2.
    book.Sheet("NewMenConfig", nlohmann::json::array({day(1, 0.5f, 2, 3, 1), day(2, 100, 5, 30, 2)}));
    TestWorld w(EconomyOptions(&book));
    auto& info = MyGameInfo::instance();
    auto& umeng = host::UmengDisMgr::Instance();
    // Straight to the prefs, since a setter such as SetAllVideo would already send ladder events.
    w.Prefs().SetInt("Alllevel", 5);
    w.Prefs().SetInt("AllVideo", 3);
    w.Prefs().SetInt("TodayHaveGetTasks", 2);
    economy::RedWithdrawData::Instance().redData.rmb = 0.5f;
    // The first argument counts days from 0, so this takes the video task of day 1.
    info.GetNewTask(0, "videoTask");  // taken: not reported
    info.currPropDay = 2;
    umeng.TakeSent();

    // The state is level 5, 3 videos, 2 tasks and 0.5 cash, and a target counts once it is
    // equalled. Day 1 is met in full, with its video task held back as taken; day 2 only by level
    // and tasks, since 3 is below 30 and 0.5 below 100.
    economy::UpdateNewWD();
    auto sent = umeng.TakeSent();
    EXPECT_TRUE(Sent(sent, "new_achieve", "1_是_通关2关"));
    EXPECT_FALSE(Sent(sent, "new_achieve", "1_是_视频3次"));
    EXPECT_TRUE(Sent(sent, "new_achieve", "1_是_领取1次任务奖励"));
    EXPECT_TRUE(Sent(sent, "new_achieve", "1_是_现金红包0.5元"));
    EXPECT_TRUE(Sent(sent, "new_achieve", "2_是_通关5关"));
    EXPECT_TRUE(Sent(sent, "new_achieve", "2_是_领取2次任务奖励"));
    EXPECT_FALSE(Sent(sent, "new_achieve", "2_是_视频30次"));
    EXPECT_FALSE(Sent(sent, "new_achieve", "2_是_现金红包100元"));
    EXPECT_FALSE(Sent(sent, "new_all", ""));

    info.currPropDay = 3;  // past the last day of the ladder
    economy::UpdateNewWD();
    EXPECT_TRUE(Sent(umeng.TakeSent(), "new_all", ""));
}

TEST(MyGameInfo, SettersReportTheirAnalytics) {
    struct Case {
        const char* what;
        std::function<void(MyGameInfo&)> act;
        const char* key;
        const char* label;
    };
    // The balance labels name the highest step not above the balance: 59.9 gives 40, 88.8 gives
    // 80, 127.9 gives 100 and 128 gives 128.
    const std::vector<Case> cases{
        {"a new day of play",
         [](auto& m) {
             // Set first, because the event sent by SetOnlineDataTime carries this count as its
             // label.
             m.SetSiginTimes(3);
             m.SetOnlineDataTime(util::DateTime::FromCivil(2026, 1, 2));
         },
         "achieve_daily", "3"},
        {"a star box arrives", [](auto& m) { m.SetCanOpenStarBoxs(1); }, "star_box_arrive", ""},
        {"new-user balance 20", [](auto& m) { m.SetNewManRmb(20.f); }, "level_fresher", "20"},
        {"new-user balance 59.9", [](auto& m) { m.SetNewManRmb(59.9f); }, "level_fresher", "40"},
        {"new-user balance 60", [](auto& m) { m.SetNewManRmb(60.f); }, "level_fresher", "60"},
        {"new-user balance 127.9", [](auto& m) { m.SetNewManRmb(127.9f); }, "level_fresher", "100"},
        {"new-user balance 128", [](auto& m) { m.SetNewManRmb(128.f); }, "level_fresher", "128"},
        {"new-user balance 88.8", [](auto& m) { m.SetNewManRmb(88.8f); }, "level_fresher", "80"},
    };
    for (auto& c : cases) {
        TestWorld w;
        auto& umeng = host::UmengDisMgr::Instance();
        umeng.TakeSent();
        c.act(MyGameInfo::instance());
        EXPECT_TRUE(Sent(umeng.TakeSent(), c.key, c.label)) << c.what;
    }
}

// The day change on a save file, the game killed at each of its commits: the next start finishes
// it and yesterday's piggy-bank savings are still there to claim (a reset cut halfway used to
// run again over the zeroed day).
TEST(MyGameInfo, AGameKilledDuringTheDayChangeKeepsYesterdaysPiggyBankSavings) {
    const auto yesterday = util::DateTime::FromCivil(2026, 12, 22, 8, 0);
    // One run of the game over the given directory. prepare writes yesterday's state and is true
    // only for the first run there; the run after a kill must work with what that one left. killAt
    // picks the commit at which the process dies, and 0 lets Init finish.
    auto play = [&](const TempDir& data, bool prepare, int killAt = 0) {
        TestWorld w(EconomyOptions(nullptr, &data));
        auto& info = MyGameInfo::instance();
        if (prepare) {
            info.SetOnlineDataTime(yesterday);
            info.SetFristDataTime(yesterday);
            player::PigMoneyData::instance().SetTodayDayPigMoney(2.5f);
        }
        SetServerNow(2026, 12, 23, 9);
        // Only commits made inside Init are counted; those of the preparation come before and do
        // not shift the numbering.
        const int commits = CountCommits(
            w.Db().Handle(), [&] { info.Init(); }, killAt);
        return std::pair{commits, player::PigMoneyData::instance().LastDayPigMoney()};
    };
    int total = 0;
    {
        TempDir data;
        auto [n, last] = play(data, true);
        total = n;
        ASSERT_EQ(last, 2.5f) << "played whole, the day moves on";
    }
    // With no commits the loop below would not run at all and the test would pass without checking
    // any kill.
    ASSERT_GT(total, 0);
    for (int kill = 1; kill <= total; ++kill) {
        SCOPED_TRACE("killed at commit " + std::to_string(kill) + " of " + std::to_string(total));
        TempDir data;
        // The kill ends the whole process, so this run happens in a child. The exit value shows
        // that it died at the chosen commit and did not finish or fail in another way; data
        // belongs to the parent and survives.
        ASSERT_EQ(InChild([&] { play(data, true, kill); }), kKilledAtCommit);
        // Wherever the cut fell, the next start must end at 2.5, whether it still has the reset to
        // do or finds it already done.
        EXPECT_EQ(play(data, false).second, 2.5f);
    }
}
