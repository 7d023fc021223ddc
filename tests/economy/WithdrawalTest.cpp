// Coin withdrawals played through the runner as a player plays them: the tier dialog's checks,
// the keys of the day, every result code of the server, and the money booked exactly once
// whatever the answers do (twice, late, never).
#include <gtest/gtest.h>

#include "host/WeChatContral.h"
#include "support/EconomyWorld.h"
#include "support/LevelRunner.h"

using nlohmann::json;
using testing_support::LevelRunner;

namespace {

// The path serves three ways: to open the dialog, to find it in the state and, with a button's
// name added, to click in it.
constexpr const char* kDialog = "Popups/LittleWDPopup";
constexpr const char* kSucceed = "Popups/WithdrawSucceedUI";

// The usual starting point of a withdrawal. Tests that need a logged-out player, a workbook of
// their own or a restart use LevelRunner directly.
struct Wallet : LevelRunner {
    // A level screen with `coins`, the player logged in with WeChat, the tier dialog open.
    explicit Wallet(int coins) {
        Run({{"cmd", "start"}});
        Run({{"cmd", "host"}, {"login", true}});
        // Set before the dialog opens, so that it already shows this balance.
        Run({{"cmd", "wallet"}, {"set", {{"redIcon", coins}}}});
        Run({{"cmd", "open"}, {"path", kDialog}});
        State();  // forget what happened so far
    }
    // Presses withdraw for a tier and returns the wallet afterwards, together with the open
    // dialog. Unless the host was told to stay silent, its answer is already worked in. Messages
    // and host calls are not in the reply; they are read with State().
    json Withdraw(double tier) { return Run({{"cmd", "withdraw"}, {"tier", tier}}); }
    json WalletNow() { return Run({{"cmd", "wallet"}}); }
    // The text of the WeChat service's answer, delivered as the host would.
    void Answer(const std::string& method, const std::string& text) {
        Run({{"cmd", "host"},
             {"answer", {{"receiver", "WeChat_AndroidHelps"}, {"method", method}, {"text", text}}}});
    }
    // Picks the withdrawal requests out of a state, in the order they were sent. Each entry is the
    // whole call with its arguments, not the bare key. Static, so that tests without a Wallet can
    // use it too.
    static std::vector<std::string> Withdrawals(const json& state) {
        std::vector<std::string> keys;
        // The space and bracket belong to the prefix: without them wxTixianHistory calls would
        // count as withdrawals.
        for (auto& c : state["hostCalls"])
            if (c.get<std::string>().rfind("wxTixian [", 0) == 0) keys.push_back(c.get<std::string>());
        return keys;
    }
};

}  // namespace

// A yuan costs 10000 coins, so the 0.3 tier needs 3000 and this wallet is one coin short. The
// check comes before sending: the server never hears of it.
TEST(Withdrawal, TooFewCoinsForTheTierIsRefusedWithTheNeed) {
    Wallet w(2999);
    auto answer = w.Withdraw(0.3);
    auto state = w.State();
    EXPECT_EQ(state["messages"], json::array({"当前金币不足3000！"}));
    EXPECT_TRUE(w.Withdrawals(state).empty()) << "nothing is sent";
    EXPECT_EQ(answer["redIcon"], 2999);
    EXPECT_TRUE(answer["records"].empty());
    EXPECT_TRUE(answer["dialog"]["withdrawEnabled"]) << "the button comes back";
}

TEST(Withdrawal, TwoWithdrawalsOfOneTierUseTheDaysKeysInTurnThenTheTierIsUsedUp) {
    Wallet w(10000);
    w.Withdraw(0.3);
    // The success dialog lies over the tier dialog and is closed before the next press.
    w.Run({{"cmd", "click"}, {"path", std::string(kSucceed) + "/btnOk"}});
    auto second = w.Withdraw(0.3);
    auto state = w.State();
    // State() was not read between the two withdrawals, so both requests are in this one.
    EXPECT_EQ(w.Withdrawals(state),
              (std::vector<std::string>{R"(wxTixian ["wd0030_1"])", R"(wxTixian ["wd0030_2"])"}));
    // 10000 - 2 x 3000 = 4000.
    EXPECT_EQ(second["redIcon"], 4000);
    // `times` is what is left today, counting down from 2, not how many were made.
    EXPECT_EQ(second["todayWDs"][0]["times"], 0);
    ASSERT_EQ(second["records"].size(), 2u);
    EXPECT_EQ(second["records"][1]["key"], "wd0030_2");

    // The used-up tier has no badge and cannot be chosen; the next one is the choice now.
    auto tiers = second["dialog"]["tiers"];
    EXPECT_FALSE(tiers[0]["selectable"]);
    EXPECT_EQ(tiers[0]["badge"], "");
    EXPECT_TRUE(tiers[1]["on"]);
    EXPECT_EQ(second["dialog"]["selected"], 0.5);
    // A tier that cannot be selected makes the command itself fail, so the reply is fetched
    // without going through Run.
    auto refused = core::RunSimLine(w.ctx, json{{"cmd", "withdraw"}, {"tier", 0.3}}.dump());
    EXPECT_FALSE(refused["ok"]) << refused.dump();

    // Opened again, the dialog starts from the first tier with withdrawals left.
    w.Run({{"cmd", "click"}, {"path", std::string(kDialog) + "/btnClose"}});
    w.Run({{"cmd", "open"}, {"path", kDialog}});
    auto dialog = LevelRunner::Popup(w.State(), kDialog);
    EXPECT_EQ(dialog["selected"], 0.5);
    EXPECT_FALSE(dialog["tiers"][5]["selectable"]) << "the 20 yuan tier has no withdrawal today";
}

// Runs one 0.3 withdrawal from 5000 coins for each answer. Booking and showing are separate
// decisions: 402 and 209 book the coins and still end in a toast, without the success dialog,
// while 213 books with state 4 and shows the amount as under review.
TEST(Withdrawal, EveryAnswerOfTheServerBooksAndShowsByItsCode) {
    struct Case {
        const char* answer;
        bool booked;
        int state;
        const char* message;    // the toast, or "" for none
        const char* succeeded;  // what the success dialog shows, or nullptr when it stays shut
        const char* stateText;  // its state line
    };
    // The code is looked for inside the text, so "code 209" counts as 209. When two are present
    // 213 goes before 402, as the third row shows.
    const Case cases[] = {
        {"1", true, 1, "", "0.3", "提现申请已提交，请留意微信通知"},
        {"213", true, 4, "", "0.3(审核中)", "商家转账审核中"},
        {"err 213 and 402", true, 4, "", "0.3(审核中)", "商家转账审核中"},
        {"402", true, 1, "该额度只能提现1次!", nullptr, nullptr},
        {"code 209", true, 1, "该额度只能提现1次!", nullptr, nullptr},
        {"214", false, 0, "提现过于频繁，请稍后再试！", nullptr, nullptr},
        {"500 busy", false, 0, "提现失败！", nullptr, nullptr},
        {"", false, 0, "", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("answer '") + c.answer + "'");
        // A new wallet for each answer, as a booked case would leave fewer coins and withdrawals
        // to the next.
        Wallet w(5000);
        w.Run({{"cmd", "host"}, {"withdraw", c.answer}});
        auto answer = w.Withdraw(0.3);
        auto state = w.State();
        // Exactly one request whatever comes back: a failure is not sent again by itself.
        EXPECT_EQ(w.Withdrawals(state).size(), 1u);
        EXPECT_EQ(state["messages"], *c.message ? json::array({c.message}) : json::array());
        auto succeed = LevelRunner::Popup(state, kSucceed);
        if (c.succeeded) {
            ASSERT_FALSE(succeed.is_null());
            EXPECT_EQ(succeed["amount"], c.succeeded);
            EXPECT_EQ(succeed["state"], c.stateText);
        } else {
            EXPECT_TRUE(succeed.is_null());
        }
        if (c.booked) {
            // Booking moves everything together: 5000 - 3000 coins, one withdrawal fewer today,
            // and a record under the day's first key.
            EXPECT_EQ(answer["redIcon"], 2000);
            EXPECT_EQ(answer["todayWDs"][0]["times"], 1);
            ASSERT_EQ(answer["records"].size(), 1u);
            EXPECT_EQ(answer["records"][0]["state"], c.state);
            EXPECT_EQ(answer["records"][0]["key"], "wd0030_1");
            EXPECT_EQ(answer["dialog"]["coins"], "2000") << "the dialog refreshed";
        } else {
            // A refusal leaves coins, quota and records untouched, so the player can try again
            // with the same key.
            EXPECT_EQ(answer["redIcon"], 5000);
            EXPECT_EQ(answer["todayWDs"][0]["times"], 2);
            EXPECT_TRUE(answer["records"].empty());
        }
        // Every outcome must release the button, or the dialog would stay locked after the answer.
        EXPECT_TRUE(answer["dialog"]["withdrawEnabled"]);
    }
}

TEST(Withdrawal, APressWhileWaitingAndAnAnswerTwiceBookOnce) {
    Wallet w(10000);
    // "none" keeps the host silent, which holds the withdrawal open until the test delivers an
    // answer itself.
    w.Run({{"cmd", "host"}, {"withdraw", "none"}});
    auto first = w.Withdraw(0.3);
    EXPECT_FALSE(first["dialog"]["withdrawEnabled"]) << "locked until the answer comes";
    // This press must fail without a request; the count of withdrawals right after confirms it.
    auto again = core::RunSimLine(w.ctx, json{{"cmd", "withdraw"}, {"tier", 0.3}}.dump());
    EXPECT_FALSE(again["ok"]) << "the locked button takes no press";
    EXPECT_EQ(w.Withdrawals(w.State()).size(), 1u);

    w.Answer("OnFaildCallback", "213");
    // The same answer once more. The first one settled the withdrawal, so nothing is waiting for
    // this one, and the balance goes from 10000 to 7000 and no further. It is the code 213 that
    // books here, although it comes through the failure callback.
    w.Answer("OnFaildCallback", "213");
    auto wallet = w.WalletNow();
    EXPECT_EQ(wallet["redIcon"], 7000);
    EXPECT_EQ(wallet["records"].size(), 1u);
    EXPECT_EQ(wallet["todayWDs"][0]["times"], 1);
    // Locked since the press; the first answer released it.
    EXPECT_TRUE(LevelRunner::Popup(w.State(), kDialog)["withdrawEnabled"]);
}

TEST(Withdrawal, AnAnswerAfterTheDialogClosedIsStillBookedAndTheDialogOpensAgain) {
    Wallet w(10000);
    w.Run({{"cmd", "host"}, {"withdraw", "none"}});
    // The 0.5 tier costs 5000 coins and its first key of the day is wd0050_1.
    w.Withdraw(0.5);
    w.Run({{"cmd", "click"}, {"path", std::string(kDialog) + "/btnClose"}});
    // Coins leave the balance when the answer is booked, not when the request goes out.
    EXPECT_EQ(w.WalletNow()["redIcon"], 10000) << "nothing booked while no answer came";

    // Reopened, the dialog works; the server's late answer books what it accepted.
    w.Run({{"cmd", "open"}, {"path", kDialog}});
    EXPECT_TRUE(LevelRunner::Popup(w.State(), kDialog)["withdrawEnabled"]);
    // What is to be booked does not depend on the dialog that sent it: the tier and key are still
    // known after that dialog was closed.
    w.Answer("OnCompleteCallback", "ok");
    auto wallet = w.WalletNow();
    EXPECT_EQ(wallet["redIcon"], 5000);
    ASSERT_EQ(wallet["records"].size(), 1u);
    EXPECT_EQ(wallet["records"][0]["key"], "wd0050_1");
    EXPECT_EQ(wallet["records"][0]["state"], 1);
    // The success dialog comes up as well, over the reopened tier dialog.
    EXPECT_FALSE(LevelRunner::Popup(w.State(), kSucceed).is_null());
}

TEST(Withdrawal, TheBookedWithdrawalAndTheDaysQuotaAreThereAfterARestart) {
    // Declared outside the inner block, so the stored data outlives the first runner and is there
    // for the second.
    testing_support::TempDir data;
    {
        LevelRunner r(testing_support::EconomyOptions(nullptr, &data));
        r.Run({{"cmd", "start"}});
        r.Run({{"cmd", "host"}, {"login", true}, {"withdraw", "213"}});
        // 1 yuan costs 10000 coins, which leaves 2000 of the 12000.
        r.Run({{"cmd", "wallet"}, {"set", {{"redIcon", 12000}}}});
        r.Run({{"cmd", "open"}, {"path", kDialog}});
        r.Run({{"cmd", "withdraw"}, {"tier", 1.0}});
    }
    LevelRunner again(testing_support::EconomyOptions(nullptr, &data));
    again.Run({{"cmd", "start"}});
    auto wallet = again.Run({{"cmd", "wallet"}});
    EXPECT_EQ(wallet["redIcon"], 2000);
    // The 1 yuan tier allows one withdrawal a day, so none is left. A quota that started afresh
    // with the program would show 1 here.
    EXPECT_EQ(wallet["todayWDs"][2], json({{"value", 1.0}, {"times", 0}}));
    ASSERT_EQ(wallet["records"].size(), 1u);
    // State 4 comes from the 213 answer, so the record's state is stored along with it.
    EXPECT_EQ(wallet["records"][0]["state"], 4);
    again.Run({{"cmd", "open"}, {"path", kDialog}});
    auto dialog = LevelRunner::Popup(again.State(), kDialog);
    EXPECT_FALSE(dialog["tiers"][2]["selectable"]) << "the 1 yuan tier stays used up today";
}

TEST(Withdrawal, ARefreshOfTheRecordsWaitsWhileAWithdrawalAwaitsItsAnswer) {
    Wallet w(10000);
    w.Run({{"cmd", "host"}, {"withdraw", "none"}});
    w.Withdraw(0.3);
    w.Run({{"cmd", "click"}, {"path", std::string(kDialog) + "/btnRecord"}});
    // The refresh is stopped by a toast while the answer is outstanding. If it went out, its reply
    // and the withdrawal's would arrive by the same callbacks.
    w.Run({{"cmd", "click"}, {"path", "Popups/WithdrawRecordUI/btnRefresh"}});
    auto state = w.State();
    EXPECT_EQ(state["messages"], json::array({"提现处理中，请稍后刷新"}));
    for (auto& c : state["hostCalls"])
        EXPECT_EQ(c.get<std::string>().rfind("wxTixianHistory", 0), std::string::npos)
            << "a history request would take the withdrawal's answer";
    // The withdrawal is still the one waiting, so this answer books it: 10000 - 3000 = 7000.
    w.Answer("OnCompleteCallback", "");
    auto wallet = w.WalletNow();
    EXPECT_EQ(wallet["redIcon"], 7000);
    EXPECT_EQ(wallet["records"].size(), 1u);
}

// The press has two meanings: logged out it starts the login, logged in it withdraws. The first
// does not lead into the second by itself, so the player presses twice.
TEST(Withdrawal, WhileLoggedOutTheFirstPressLogsInAndBooksNothing) {
    LevelRunner r;
    r.Run({{"cmd", "start"}});
    r.Run({{"cmd", "wallet"}, {"set", {{"redIcon", 3000}}}});
    r.Run({{"cmd", "open"}, {"path", kDialog}});
    r.State();
    auto first = r.Run({{"cmd", "withdraw"}, {"tier", 0.3}});
    // The login is answered a moment later; only then do the toast appear and the button come
    // back.
    r.Advance(0.1);
    auto state = r.State();
    EXPECT_EQ(state["messages"], json::array({"登陆成功"}));
    // Taken from the first reply: at that point no coins may have moved.
    EXPECT_EQ(first["redIcon"], 3000);
    EXPECT_TRUE(first["records"].empty());
    EXPECT_TRUE(LevelRunner::Popup(state, kDialog)["withdrawEnabled"]);
    auto second = r.Run({{"cmd", "withdraw"}, {"tier", 0.3}});
    EXPECT_EQ(second["redIcon"], 0) << "logged in now, the withdrawal goes out";
}

TEST(Withdrawal, WithEveryTierUsedUpNothingIsChosenAndThePressSaysSo) {
    testing_support::WorkbookDir workbook;
    // Two tiers only: one with a single withdrawal, one with none from the start. A single success
    // therefore uses up the whole day.
    workbook.Sheet("ShareRedSchdule",
                   json::array({{{"QuotaId", 1}, {"Value", 0.3}, {"GetMoneyKey", {"wd0030_1"}}, {"Times", 1}},
                                {{"QuotaId", 2}, {"Value", 20.0}, {"GetMoneyKey", {""}}, {"Times", 0}}}));
    LevelRunner r(testing_support::EconomyOptions(&workbook));
    r.Run({{"cmd", "start"}});
    r.Run({{"cmd", "host"}, {"login", true}});
    r.Run({{"cmd", "wallet"}, {"set", {{"redIcon", 9000}}}});
    r.Run({{"cmd", "open"}, {"path", kDialog}});
    auto answer = r.Run({{"cmd", "withdraw"}, {"tier", 0.3}});
    EXPECT_EQ(answer["redIcon"], 6000);
    auto dialog = answer["dialog"];
    // 0 means that no tier is chosen. After the last withdrawal the choice has nowhere to move on
    // to.
    EXPECT_EQ(dialog["selected"], 0.0);
    for (auto& t : dialog["tiers"]) {
        EXPECT_FALSE(t["on"]);
        EXPECT_FALSE(t["selectable"]);
    }
    r.Run({{"cmd", "click"}, {"path", std::string(kSucceed) + "/btnOk"}});
    // Clears the messages, so that the toast checked below can only come from the press that
    // follows.
    r.State();
    // The button is clicked by its path, because the withdraw command would need a tier and none
    // can be chosen.
    r.Run({{"cmd", "click"}, {"path", std::string(kDialog) + "/btnWD"}});
    auto state = r.State();
    EXPECT_EQ(state["messages"], json::array({"今日提现名额已达上限！"}));
    // The 6000 coins left would pay for another 0.3; it is the quota that stops the press, not the
    // balance.
    EXPECT_EQ(r.Run({{"cmd", "wallet"}})["redIcon"], 6000);
}

// The game stopped after the withdrawal went out and before its answer was booked (the
// server may have taken it): the next start asks the server's history and books it once if
// it is there, forgets it if not, and refuses that tier until the history tells.
TEST(Withdrawal, AWithdrawalCutOffByAStopIsSettledByTheServersHistory) {
    // What the second start should end with: the balance, the number of records, the withdrawals
    // left and the key that goes out next.
    struct Case {
        const char* name;
        json history;
        int coins;
        size_t records;
        int left;  // withdrawals of the 0.3 tier left today
        const char* nextKey;
    };
    const json taken = json::array(
        {{{"waKey", "wd0030_1"}, {"fee", 0.3}, {"updatedAt", "2026/12/24 10:00:00"}, {"status", 1}}});
    // Both start from 10000 coins and 2 withdrawals. If the server took it, 3000 coins and one
    // withdrawal go and the next key is wd0030_2. If not, all stays and wd0030_1 is used again.
    for (const Case& c : {Case{"taken by the server", taken, 7000, 1, 1, "wd0030_2"},
                          Case{"not taken", json::array(), 10000, 0, 2, "wd0030_1"}}) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir data;
        {
            LevelRunner r(testing_support::EconomyOptions(nullptr, &data));
            r.Run({{"cmd", "start"}});
            r.Run({{"cmd", "host"}, {"login", true}, {"withdraw", "none"}});
            r.Run({{"cmd", "wallet"}, {"set", {{"redIcon", 10000}}}});
            r.Run({{"cmd", "open"}, {"path", kDialog}});
            // Goes out and gets no answer, so it remains unsettled when the block ends.
            r.Run({{"cmd", "withdraw"}, {"tier", 0.3}});
            // No answer yet: reopened, the dialog refuses the tier rather than send it again.
            r.Run({{"cmd", "click"}, {"path", std::string(kDialog) + "/btnClose"}});
            r.Run({{"cmd", "open"}, {"path", kDialog}});
            r.State();
            auto refused = r.Run({{"cmd", "withdraw"}, {"tier", 0.3}});
            auto state = r.State();
            EXPECT_EQ(state["messages"], json::array({"该额度上次提现结果确认中，请稍后再试"}));
            EXPECT_TRUE(Wallet::Withdrawals(state).empty()) << "the same coins must not go out twice";
            EXPECT_EQ(refused["redIcon"], 10000);
        }  // stopped here: the request is out, nothing is booked
        LevelRunner again(testing_support::EconomyOptions(nullptr, &data));
        // Set before the start, because the start is what asks for the history.
        again.Run({{"cmd", "host"}, {"history", c.history}});
        again.Run({{"cmd", "start"}});
        again.Advance(0.1);
        // The second pass comes after another fetch of the same history. A settled withdrawal must
        // not be booked again: the balance stays at 7000, not 4000.
        for (int refresh = 0; refresh < 2; ++refresh) {
            auto wallet = again.Run({{"cmd", "wallet"}});
            EXPECT_EQ(wallet["redIcon"], c.coins) << "refresh " << refresh;
            EXPECT_EQ(wallet["records"].size(), c.records);
            EXPECT_EQ(wallet["todayWDs"][0]["times"], c.left);
            // The sum withdrawn moves with the records: 0.3 for one, 0 for none.
            EXPECT_NEAR(wallet["withdrawRmb"].get<double>(), 0.3 * double(c.records), 1e-6);
            again.Run({{"cmd", "host"}, {"login", true}});  // a login fetches the history again
            again.Advance(0.1);
        }
        again.Run({{"cmd", "host"}, {"login", true}, {"withdraw", "1"}});
        // Lets the fetch started by this login finish. While it is running a withdrawal would be
        // turned away with a toast.
        again.Advance(0.1);
        again.Run({{"cmd", "open"}, {"path", kDialog}});
        again.State();
        again.Run({{"cmd", "withdraw"}, {"tier", 0.3}});
        auto state = again.State();
        // Must hold before the first entry is looked at below.
        ASSERT_EQ(Wallet::Withdrawals(state).size(), 1u);
        EXPECT_NE(Wallet::Withdrawals(state)[0].find(c.nextKey), std::string::npos)
            << "settled, the tier goes out";
    }
}

// The WeChat service has one answer pair: a history answer reaching a withdrawal sent after
// it would read as that withdrawal's success.
TEST(Withdrawal, AWithdrawalWaitsWhileTheHistoryIsBeingFetched) {
    Wallet w(10000);
    // The record list's refresh sends the history request; back in the tier dialog, the player
    // presses withdraw before its answer came.
    auto refresh = [&] {
        // The record list is reached from the tier dialog and closed again, which leaves the tier
        // dialog in front with the history request still out.
        w.Run({{"cmd", "click"}, {"path", std::string(kDialog) + "/btnRecord"}});
        w.Run({{"cmd", "click"}, {"path", "Popups/WithdrawRecordUI/btnRefresh"}});
        w.Run({{"cmd", "click"}, {"path", "Popups/WithdrawRecordUI/btnClose"}});
        w.State();
    };
    // Both kinds of request stay unanswered, so the test decides when the history's reply arrives.
    w.Run({{"cmd", "host"}, {"withdraw", "none"}, {"history", "none"}});
    refresh();
    auto first = w.Withdraw(0.3);
    auto state = w.State();
    EXPECT_EQ(state["messages"], json::array({"提现记录刷新中，请稍后再试"}));
    EXPECT_TRUE(w.Withdrawals(state).empty()) << "nothing is sent while the history is out";
    // A press turned away for this reason must not lock the button, as no answer would come to
    // release it.
    EXPECT_TRUE(first["dialog"]["withdrawEnabled"]);
    w.Answer("OnCompleteCallback", R"({"data":[]})");  // the history's answer comes
    // The reply came by the success callback, yet no withdrawal was sent, so there is nothing for
    // it to confirm.
    EXPECT_EQ(w.WalletNow()["redIcon"], 10000) << "a history answer books nothing";

    // A history that never answers holds the withdrawal back for its time-out only.
    w.Run({{"cmd", "host"}, {"withdraw", "214"}});
    w.Advance(host::WeChatContral::kHistoryTimeout);  // the refresh button's lock passes too
    refresh();
    // Just past the time-out, counted from the second refresh. Without such a limit one lost
    // history reply would block withdrawals for good.
    w.Advance(host::WeChatContral::kHistoryTimeout + 0.1);
    w.State();
    auto second = w.Withdraw(0.3);
    state = w.State();
    // One request has gone out, although the history was never answered.
    EXPECT_EQ(w.Withdrawals(state).size(), 1u);
    EXPECT_EQ(state["messages"], json::array({"提现过于频繁，请稍后再试！"}));
    EXPECT_EQ(second["redIcon"], 10000);
}
