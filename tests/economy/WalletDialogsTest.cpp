// The wallet's other dialogs as the player meets them: the cash withdrawal at and below its
// 200 yuan, the success dialog's two-step bar, the record list refreshed from the server's
// history, and the new-user ladder's days and tasks.
#include <gtest/gtest.h>

#include "player/MyGameInfo.h"
#include "support/EconomyWorld.h"
#include "support/LevelRunner.h"
#include "util/Money.h"

using nlohmann::json;
using testing_support::LevelRunner;

namespace {

// Counts entries equal to the whole text, arguments included: a host call with the same name but
// other arguments is not counted.
int Count(const json& list, const std::string& text) {
    int n = 0;
    for (auto& t : list) n += t == text ? 1 : 0;
    return n;
}

// A level runner with shorthands for opening a dialog and clicking by path.
struct Screen : LevelRunner {
    using LevelRunner::LevelRunner;
    // Returns the dialog as it stands right after opening, or null if it is not there. It reads
    // State(), which hands over the messages and host calls gathered since the last reading, so
    // those are used up here as well.
    json Open(const std::string& path) {
        Run({{"cmd", "open"}, {"path", path}});
        return Popup(State(), path);
    }
    void Click(const std::string& path) { Run({{"cmd", "click"}, {"path", path}}); }
};

}  // namespace

// One cent decides: 199.99 is refused with the missing 0.01 named, 200 passes. The press is made
// in both cases, because the toast and the hint appear only in answer to it.
TEST(CashWithdrawal, TwoHundredYuanIsTheThreshold) {
    struct Case {
        double cash;
        const char* remain;
        bool full;
        // nullptr stands for no toast at all.
        const char* toast;  // after pressing withdraw
    };
    const Case cases[] = {
        {199.99, "仅差0.01元可提现", false, "金额不足，无法提现！"},
        {200, "可提现", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cash);
        // A new screen for each case keeps the balance and messages of one out of the other.
        Screen s;
        s.Run({{"cmd", "start"}});
        s.Run({{"cmd", "wallet"}, {"set", {{"rmb", c.cash}}}});
        auto dialog = s.Open("Popups/BigWDPopup");
        EXPECT_EQ(dialog["remain"], c.remain);
        // Only full or not full is compared, as the bar at 199.99 is very close to 1.
        EXPECT_EQ(dialog["bar"].get<double>() >= 1.0, c.full) << dialog["bar"];
        EXPECT_EQ(dialog["lv"], "LV:0");
        s.Click("Popups/BigWDPopup/btnWD");
        auto state = s.State();
        // Read again after the press: the copy taken on opening does not follow the dialog.
        dialog = LevelRunner::Popup(state, "Popups/BigWDPopup");
        EXPECT_EQ(state["messages"], c.toast ? json::array({c.toast}) : json::array());
        EXPECT_EQ(dialog["hint"], c.toast == nullptr) << "the hint shows only at the threshold";
    }
}

TEST(WithdrawalSuccess, TheBarFillsAroundTheInterstitialThenTheMessageAdvertShows) {
    Screen s;
    s.Run({{"cmd", "start"}});
    // 3000 coins are exactly the price of the 0.3 tier.
    s.Run({{"cmd", "wallet"}, {"set", {{"redIcon", 3000}}}});
    s.Open("Popups/LittleWDPopup");
    s.Run({{"cmd", "host"}, {"login", true}});
    // Discards what the start and the login reported, so the counts below begin with the
    // withdrawal.
    s.State();
    s.Run({{"cmd", "withdraw"}, {"tier", 0.3}});
    // The half-way point is approached from both sides: at 1.4 seconds the bar is under 0.5 and no
    // advert has been asked for, at 1.6 seconds it has.
    s.Advance(1.4);
    auto state = s.State();
    auto dialog = LevelRunner::Popup(state, "Popups/WithdrawSucceedUI");
    ASSERT_FALSE(dialog.is_null());
    EXPECT_LT(dialog["bar"].get<double>(), 0.5);
    EXPECT_EQ(Count(state["hostCalls"], R"(showIntAd ["tx_int"])"), 0);
    s.Advance(0.2);
    EXPECT_EQ(Count(s.State()["hostCalls"], R"(showIntAd ["tx_int"])"), 1) << "half-way, the interstitial";
    // 3.2 seconds in all: the second step is over, and the icon has taken the place of the bar.
    s.Advance(1.6);
    state = s.State();
    dialog = LevelRunner::Popup(state, "Popups/WithdrawSucceedUI");
    EXPECT_FALSE(dialog["progressShown"]);
    EXPECT_TRUE(dialog["iconShown"]);
    EXPECT_EQ(Count(state["hostCalls"], R"(showMessageAd ["tx_suc_msg",0,0])"), 1)
        << state["hostCalls"].dump();
    s.Click("Popups/WithdrawSucceedUI/btnClose");
    state = s.State();
    EXPECT_TRUE(LevelRunner::Popup(state, "Popups/WithdrawSucceedUI").is_null());
    // The advert belongs to the dialog, so closing must take it down, and once only.
    EXPECT_EQ(Count(state["hostCalls"], "hideMessageAd []"), 1) << state["hostCalls"].dump();
}

// Follows two refreshes. The first brings four records with four different states, the second a
// single one, which must replace the list and not be added to it.
TEST(WithdrawalRecords, TheServersHistoryReplacesTheListAndTheRefreshWaitsFiveSeconds) {
    Screen s;
    s.Run({{"cmd", "start"}});
    s.Run({{"cmd", "host"}, {"login", true}});
    auto records = s.Open("Popups/WithdrawRecordUI");
    EXPECT_TRUE(records["empty"]);
    EXPECT_EQ(records["userId"], "用户ID：123456000");

    const json history = {
        {{"waKey", "a"}, {"fee", 0.3}, {"updatedAt", "2026/12/20 10:00:00"}, {"status", 1}},
        {{"waKey", "b"}, {"fee", 0.5}, {"updatedAt", "2026/12/21 10:00:00"}, {"status", 4}},
        {{"waKey", "c"}, {"fee", 1}, {"updatedAt", "2026/12/22 10:00:00"}, {"status", 7}},
        {{"waKey", "d"}, {"fee", 5}, {"updatedAt", "2026/12/23 10:00:00"}, {"status", 10}},
    };
    // Only sets what the host will answer. Nothing is fetched until the refresh button is clicked.
    s.Run({{"cmd", "host"}, {"history", history}});
    s.Click("Popups/WithdrawRecordUI/btnRefresh");
    // Gives the answer time to arrive. It is far shorter than the five-second lock, so the button
    // must still be disabled.
    s.Advance(0.1);
    records = LevelRunner::Popup(s.State(), "Popups/WithdrawRecordUI");
    EXPECT_FALSE(records["empty"]);
    EXPECT_FALSE(records["refreshEnabled"]);
    ASSERT_EQ(records["rows"].size(), 4u);
    // In the order of the statuses above: 1, 4, 7 and 10.
    const char* states[] = {"商家转账入账通知", "商家转账审核中", "商家转账审核失败", "商家转账入账中"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(records["rows"][i]["state"], states[i]);
    EXPECT_EQ(records["rows"][1]["reward"], "0.5");
    EXPECT_EQ(records["rows"][3]["time"], "2026/12/23 10:00:00");

    // A shorter history afterwards: the rows of records that are gone are hidden.
    s.Run({{"cmd", "host"}, {"history", json::array({history[3]})}});
    // 0.1 + 4.8 = 4.9 seconds since the click, so still locked; the 0.3 that follow make it 5.2,
    // and the next click counts.
    s.Advance(4.8);
    EXPECT_FALSE(LevelRunner::Popup(s.State(), "Popups/WithdrawRecordUI")["refreshEnabled"]);
    s.Advance(0.3);
    s.Click("Popups/WithdrawRecordUI/btnRefresh");
    s.Advance(0.1);
    records = LevelRunner::Popup(s.State(), "Popups/WithdrawRecordUI");
    ASSERT_EQ(records["rows"].size(), 1u);
    EXPECT_EQ(records["rows"][0]["state"], "商家转账入账中");
    // The stored records are replaced too, not just the rows on the screen.
    EXPECT_EQ(s.Run({{"cmd", "wallet"}})["records"].size(), 1u);
}

TEST(NewUserLadder, DayOneOpensAloneAndDaySevenAsksForAUserLevel) {
    Screen s;
    s.Run({{"cmd", "start"}});
    auto ladder = s.Open("Popups/NewManPopup");
    EXPECT_EQ(ladder["day"], 1);
    EXPECT_EQ(ladder["locked"], json({2, 3, 4, 5, 6, 7}));
    // A locked day can be clicked, but it answers with a toast and the choice does not move.
    s.Click("Popups/NewManPopup/days/Toggle2");
    auto state = s.State();
    EXPECT_EQ(state["messages"], json::array({"登陆2天解锁。"}));
    EXPECT_EQ(LevelRunner::Popup(state, "Popups/NewManPopup")["day"], 1) << "the first day stays shown";
    s.Click("Popups/NewManPopup/btnClose");

    // Set while the dialog is closed; the next opening reads it and unlocks all seven days.
    player::MyGameInfo::instance().currPropDay = 7;
    ladder = s.Open("Popups/NewManPopup");
    EXPECT_EQ(ladder["day"], 7);
    EXPECT_TRUE(ladder["locked"].empty());
    EXPECT_EQ(ladder["rows"][2]["name"], "达到5级");
    EXPECT_EQ(ladder["rows"][2]["button"], "去完成");
    // Tasks are numbered from 0 like the rows, so Task2 is the button of rows[2].
    s.Click("Popups/NewManPopup/tasks/Task2/btnGet");
    state = s.State();
    EXPECT_TRUE(LevelRunner::Popup(state, "Popups/NewManPopup").is_null()) << "Go closes the dialog";
    // Go on an unfinished task must only lead away. rfind with position 0 looks at the start of
    // the text alone, so npos means the call is not a showRwAd.
    for (auto& c : state["hostCalls"])
        EXPECT_EQ(c.get<std::string>().rfind("showRwAd", 0), std::string::npos);
}

TEST(NewUserLadder, ALevelTaskOfTargetFiveIsClaimableAtFiveLevelsAndPaysOnce) {
    testing_support::WorkbookDir workbook;
    // A ladder with a single day. In a task the first number is the target and the second the
    // reward: levelTask asks for 5 levels and pays 2.5.
    workbook.Sheet("NewMenConfig", json::array({{{"Id", 1},
                                                 {"cashTask", {50, 3.0}},
                                                 {"levelTask", {5, 2.5}},
                                                 {"videoTask", {3, 2.5}},
                                                 {"dayTask", {2, 2.0}},
                                                 {"expTask", {0, 0.0}}}}));
    Screen s(testing_support::EconomyOptions(&workbook));
    s.Run({{"cmd", "start"}});
    // One short of the target, to show that 4 of 5 cannot be claimed yet.
    s.Prefs({{"Alllevel", 4}});
    auto ladder = s.Open("Popups/NewManPopup");
    EXPECT_EQ(ladder["rows"][1]["name"], "累计通关5关");
    EXPECT_EQ(ladder["rows"][1]["pro"], "4/5");
    EXPECT_EQ(ladder["rows"][1]["button"], "去完成");
    s.Click("Popups/NewManPopup/btnClose");

    // Changed while the dialog is closed, so the new count is picked up by opening it again.
    s.Prefs({{"Alllevel", 5}});
    ladder = s.Open("Popups/NewManPopup");
    EXPECT_EQ(ladder["rows"][1]["button"], "可领取");
    EXPECT_TRUE(ladder["finger"]);
    s.Click("Popups/NewManPopup/tasks/Task1/btnGet");
    auto state = s.State();
    EXPECT_EQ(state["messages"], json::array({"提现金额+2.5"}));
    ladder = LevelRunner::Popup(state, "Popups/NewManPopup");
    EXPECT_TRUE(ladder["rows"][1]["finished"]);
    EXPECT_EQ(ladder["rows"][1]["pro"], "5/5");
    // The balance starts at 88.8 without any claim, so one payment makes 91.3.
    EXPECT_FLOAT_EQ(s.Get("NewManRmb").get<float>(), 88.8f + 2.5f);
    // Sent straight to RunSimLine because the refusal is the expected result and its reply is what
    // gets checked.
    auto again = core::RunSimLine(
        s.ctx, json{{"cmd", "click"}, {"path", "Popups/NewManPopup/tasks/Task1/btnGet"}}.dump());
    EXPECT_FALSE(again["ok"]) << "a taken task has no button";
    EXPECT_FLOAT_EQ(s.Get("NewManRmb").get<float>(), 88.8f + 2.5f);
}

TEST(NewUserLadder, ABalanceOfTheGoalOrMoreFillsTheBar) {
    Screen s;
    s.Run({{"cmd", "start"}});
    s.Prefs({{"NewManRmb", 128.0}});
    s.Open("Popups/NewManPopup");
    // The bar is read only after this wait, when it has come to rest.
    s.Advance(1.1);
    auto ladder = LevelRunner::Popup(s.State(), "Popups/NewManPopup");
    EXPECT_EQ(ladder["balance"], "￥ 128");
    EXPECT_EQ(ladder["bar"], 1.0);
}

// The seven days are counted from the hour of the first day, not from midnight. From the 18th at
// 10:00 they end on the 25th at 10:00, which is 4 days 22 hours after the 20th at 12:00. From the
// 10th they ended on the 17th.
TEST(NewUserLadder, TheCountdownRunsToTheEndOfTheSevenDaysThenSaysTheyAreOver) {
    struct Case {
        int firstDay;
        const char* countdown;
    };
    const Case cases[] = {
        {18, "抽奖时间剩余<color=#ffe351>4天22小时00分00秒</color>"},
        {10, "新人福利已结束"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstDay);
        Screen s;
        s.Run({{"cmd", "start"}});
        player::MyGameInfo::instance().SetFristDataTime(util::DateTime::FromCivil(2026, 5, c.firstDay, 10));
        // The clock is set before the dialog opens, since the countdown is read right at its
        // opening.
        testing_support::SetServerNow(2026, 5, 20, 12);
        EXPECT_EQ(s.Open("Popups/NewManPopup")["countdown"], c.countdown);
    }
}

TEST(WalletBalance, AnOpenWithdrawalDialogFollowsAPayoutThatLandsOverIt) {
    // Coins: a claim that pays while the tier dialog is open (the awaken envelope on coming
    // back opens over whatever is in front); the tier the player picked stays picked.
    {
        Screen s;
        s.Run({{"cmd", "start"}});
        s.Run({{"cmd", "wallet"}, {"set", {{"redIcon", 2000}}}});
        s.Click("btnLevelWD");
        // Picks the 0.5 tier, which is not the one the dialog starts with. A refresh that reset
        // the choice would therefore be noticed.
        s.Click("Popups/LittleWDPopup/tiers/Toggle1");
        s.Run({{"cmd", "open"}, {"path", "Popups/RedTwoPopup"}});
        s.Advance(1.5);
        s.Run({{"cmd", "press"}, {"popup", "Popups/RedTwoPopup"}, {"button", "btnClose"}});
        // The envelope's amount is not fixed here, so the expected texts are built from the
        // balance it really left.
        const int coins = s.Run({{"cmd", "wallet"}})["redIcon"];
        // Without a payout the dialog's old texts would still match and the checks below would
        // prove nothing.
        ASSERT_GT(coins, 2000);
        auto dialog = LevelRunner::Popup(s.State(), "Popups/LittleWDPopup");
        EXPECT_EQ(dialog["coins"], std::to_string(coins));
        EXPECT_EQ(dialog["yuan"], "约" + util::CoinsToYuanText(coins) + "元");
        EXPECT_EQ(dialog["selected"], 0.5);
    }
    // Cash: a cash envelope's reward is credited as its dialog closes over the cash dialog.
    {
        Screen s;
        s.Run({{"cmd", "start"}});
        s.Run({{"cmd", "wallet"}, {"set", {{"rmb", 150}}}});
        s.Open("Popups/BigWDPopup");
        s.Run({{"cmd", "open"}, {"path", "Popups/BigRewardPopup"}, {"args", {{"add", 3.5}}}});
        s.Advance(1.5);
        s.Run({{"cmd", "press"}, {"popup", "Popups/BigRewardPopup"}, {"button", "btnGet"}});
        // Read without opening the dialog again: 150 + 3.5 = 153.50, and 200 - 153.50 leaves 46.50
        // to go.
        auto dialog = LevelRunner::Popup(s.State(), "Popups/BigWDPopup");
        EXPECT_EQ(dialog["cash"], "153.50<size=32>元</size>");
        EXPECT_EQ(dialog["remain"], "仅差46.50元可提现");
    }
}
