/*
 * Checks the coin and cash balances, the daily withdrawal quota and the withdrawal history, both
 * in memory and in the record store. RedWithdrawData loads its records when Instance() is first
 * called in a world, so a test that needs earlier state saves it, or runs an earlier world on the
 * same directory, before that call. Changes then come through direct calls or WeChat events, and
 * the tests look at the fields, the stored JSON and the observers' pulses.
 */
#include <gtest/gtest.h>

#include "economy/ConfigMgr.h"
#include "economy/RedWithdrawData.h"
#include "host/UmengDisMgr.h"
#include "host/WeChatContral.h"
#include "platform/RecordStore.h"
#include "player/MyGameInfo.h"
#include "support/EconomyWorld.h"

using economy::RecordsData;
using economy::RedWithdrawData;
using namespace testing_support;

namespace {

// Builds the expected quota from the configuration sheet, so the tests follow the sheet when its
// tiers change. Row order is kept because the quota is compared as a whole vector.
std::vector<std::pair<float, int>> ShippedQuota() {
    std::vector<std::pair<float, int>> q;
    for (auto& row : economy::ConfigMgr::Instance().GetCongigLsit<economy::ShareRedSchdule>())
        q.emplace_back(row.Value, row.Times);
    return q;
}

}  // namespace

TEST(RedWithdrawData, AFreshStartCreatesBothRecordsWithAFullQuotaInSheetOrder) {
    TestWorld w;
    SetServerNow(2026, 12, 22, 10);
    auto& data = RedWithdrawData::Instance();
    EXPECT_EQ(data.redData.redIcon, 0);
    EXPECT_EQ(data.redData.rmb, 0.f);
    EXPECT_EQ(data.redDayData.todayWDs, ShippedQuota());
    EXPECT_EQ(data.redDayData.todayWDs.front().first, 0.3f);
    EXPECT_TRUE(w.Records().Has("redDataKey"));
    auto day = w.Records().Load("redDayDataKey");
    ASSERT_TRUE(day);
    EXPECT_EQ((*day)["lastLoginTime"], "2026/12/22 10:00:00");
}

TEST(RedWithdrawData, TheQuotaIsKeptOnTheSameDayAndRefilledOnALaterOne) {
    TempDir data;
    // Stands for one start of the game on the shared directory. The server time must be set before
    // Instance() is called, since creating the data is what compares the stored day with the
    // current one and keeps or refills the quota.
    auto start = [&](int day, int hour) {
        auto w = std::make_unique<core::World>(EconomyOptions(nullptr, &data));
        SetServerNow(2026, 12, day, hour);
        RedWithdrawData::Instance();
        return w;
    };
    {
        auto w = start(22, 9);
        auto& d = RedWithdrawData::Instance();
        d.UpdateRedIcon(10000);
        // A yuan costs 10000 coins, so 0.3 takes 3000 of the 10000 and leaves 7000. The same call
        // uses up one of the tier's times for the day and adds the history record.
        d.OnRedIconWD("wd0030_1", 0.3f, 1);
        EXPECT_EQ(d.redDayData.todayWDs.front().second, ShippedQuota().front().second - 1);
        EXPECT_EQ(d.redData.redIcon, 7000);
    }
    {
        auto w = start(22, 23);
        auto& d = RedWithdrawData::Instance();
        EXPECT_EQ(d.redDayData.todayWDs.front().second, ShippedQuota().front().second - 1)
            << "same day: kept";
        EXPECT_EQ(d.redData.redIcon, 7000) << "the balance survives the restart";
        ASSERT_EQ(d.redData.records.size(), 1u);
        EXPECT_EQ(d.redData.records[0].key, "wd0030_1");
    }
    {
        // One hour after the previous start, but past midnight: the quota is refilled by date,
        // while the balance carries over.
        auto w = start(23, 0);
        auto& d = RedWithdrawData::Instance();
        EXPECT_EQ(d.redDayData.todayWDs, ShippedQuota()) << "a later day: every tier refilled";
        EXPECT_EQ(d.redData.redIcon, 7000);
    }
}

TEST(RedWithdrawData, EqualRecordsAreAddedOnce) {
    TestWorld w;
    auto& d = RedWithdrawData::Instance();
    d.AddWDRecord("k1", "2026/12/22 10:00:00", 0.3f, 1);
    // All four fields match the first call, so neither the list nor the withdrawn total changes.
    d.AddWDRecord("k1", "2026/12/22 10:00:00", 0.3f, 1);
    EXPECT_EQ(d.redData.records.size(), 1u);
    EXPECT_FLOAT_EQ(d.redData.withdrawRmb, 0.3f);
    // Any field that differs makes another record.
    d.AddWDRecord("k1", "2026/12/22 10:00:00", 0.3f, 4);
    d.AddWDRecord("k1", "2026/12/22 10:00:01", 0.3f, 1);
    d.AddWDRecord("k1", "2026/12/22 10:00:00", 0.5f, 1);
    d.AddWDRecord("k2", "2026/12/22 10:00:00", 0.3f, 1);
    EXPECT_EQ(d.redData.records.size(), 5u);
    // The four distinct additions count whatever their state: four records of 0.3 and one of 0.5
    // make 1.7. The repeated one adds nothing.
    EXPECT_FLOAT_EQ(d.redData.withdrawRmb, 0.3f * 4 + 0.5f);

    // Same key, but every other field differs. Unequal records may share a hash, while equal ones
    // must, so hashing by key alone agrees with the comparison and a hashed container still tells
    // these two apart.
    RecordsData a{"k", "t", 1, 1}, b{"k", "t2", 2, 4};
    EXPECT_NE(a, b);
    EXPECT_EQ(std::hash<RecordsData>()(a), std::hash<RecordsData>()(b)) << "a record hashes by its key";
}

TEST(RedWithdrawData, TheHistoryReplayClearsAndAddsThroughTheWeChatEvents) {
    TestWorld w;
    // Taken before the first event is fired, so that the data object exists to receive it.
    auto& d = RedWithdrawData::Instance();
    auto& wechat = host::WeChatContral::Instance();
    wechat.OnAddWithdraw.Invoke("h1", "2026/12/20 08:00:00", 0.3f, 1);
    wechat.OnAddWithdraw.Invoke("h2", "2026/12/21 08:00:00", 0.5f, 10);
    EXPECT_EQ(d.redData.records.size(), 2u);
    EXPECT_FLOAT_EQ(d.redData.withdrawRmb, 0.8f);
    // Every refresh replays the whole history: the total withdrawn must not grow with each one
    // (it lowers every later reward through the withdrawal damping).
    for (int refresh = 0; refresh < 3; ++refresh) {
        // Clearing has to reset the total along with the list. If the total stayed at 0.8, the
        // first replay would bring it to 1.6.
        wechat.OnClear.Invoke();
        EXPECT_TRUE(d.redData.records.empty());
        wechat.OnAddWithdraw.Invoke("h1", "2026/12/20 08:00:00", 0.3f, 1);
        wechat.OnAddWithdraw.Invoke("h2", "2026/12/21 08:00:00", 0.5f, 10);
        EXPECT_EQ(d.redData.records.size(), 2u);
        EXPECT_FLOAT_EQ(d.redData.withdrawRmb, 0.8f) << "refresh " << refresh;
    }
    // A shorter history replaces the list, and the total follows it.
    wechat.OnClear.Invoke();
    wechat.OnAddWithdraw.Invoke("h1", "2026/12/20 08:00:00", 0.3f, 1);
    EXPECT_EQ(d.redData.records.size(), 1u);
    EXPECT_FLOAT_EQ(d.redData.withdrawRmb, 0.3f);
    // The stored copy must shrink too, or the dropped record would come back at the next start.
    auto stored = w.Records().Load("redDataKey");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["records"].size(), 1u);
}

TEST(RedWithdrawData, BalancesPulseTheirObserversAndCashReportsItsBand) {
    TestWorld w;
    auto& d = RedWithdrawData::Instance();
    std::vector<bool> icon, rmb, panel;
    d.GameRedIconUpdate.Subscribe([&](bool v) { icon.push_back(v); });
    d.GameRmbUpdate.Subscribe([&](bool v) { rmb.push_back(v); });
    d.PanelNeedUpdate.Subscribe([&](bool v) { panel.push_back(v); });
    // Discards whatever subscribing itself delivered, so the lists hold just the pulses of the
    // changes below.
    icon.clear();
    rmb.clear();
    panel.clear();

    // Screens redraw on the true edge: every change must bring one, the second and later
    // ones preceded by the false that makes it an edge.
    d.UpdateRedIcon(1234);
    d.UpdateRedIcon(-34);
    // The first change finds the value false and needs only the true. The second finds it still
    // true, so it must go false and then true again.
    EXPECT_EQ(icon, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(panel, (std::vector<bool>{false, true, false, true})) << "pulsed at creation already";
    EXPECT_TRUE(rmb.empty()) << "coins do not touch the cash pulse";

    // Empties the queue of events sent so far, so the loop sees those of its own credits.
    host::UmengDisMgr::Instance().TakeSent();
    struct Case {
        float add;
        const char* label;
    };
    // Balance after each credit: 50, 110, 130, 160, 190 (each band is reported once per player).
    for (auto c : std::vector<Case>{{50, "200"}, {60, "100"}, {20, "120"}, {30, "150"}, {30, "180"}}) {
        d.UpdateRmb(c.add);
        auto sent = host::UmengDisMgr::Instance().TakeSent();
        bool found = false;
        // Other events may be sent along with this one, so the list is searched instead of
        // compared whole. From 100 up the label is the lower edge of the band: a balance of 130
        // reports 120 and 160 reports 150.
        for (auto& s : sent) found |= s.key == "level_cash" && s.label == c.label;
        EXPECT_TRUE(found) << "balance " << d.redData.rmb << " should report " << c.label;
    }
    // Counts credits, not yuan: five calls give 5 although the balance is 190. GetRmbConfig picks
    // its row by this number.
    EXPECT_EQ(d.redData.rmbTimes, 5);
    EXPECT_EQ(std::count(rmb.begin(), rmb.end(), true), 5);
}

TEST(RedWithdrawData, LookupsOfTheCashAndTierSheets) {
    TestWorld w;
    auto& d = RedWithdrawData::Instance();
    auto& big = economy::ConfigMgr::Instance().GetCongigLsit<economy::BigSection>();
    ASSERT_FALSE(big.empty());
    EXPECT_EQ(*d.GetRmbConfig(), big.front());
    // A row applies while rmbTimes is below its CoinNum, so reaching the first row's figure
    // already selects the second.
    d.redData.rmbTimes = big.front().CoinNum;
    EXPECT_EQ(*d.GetRmbConfig(), big[1]);
    d.redData.rmbTimes = big.back().CoinNum + 5;
    EXPECT_EQ(*d.GetRmbConfig(), big.back()) << "past every row: the last";

    ASSERT_NE(d.GetWDConfig(0.3f), nullptr);
    EXPECT_EQ(d.GetWDConfig(0.3f)->Value, 0.3f);
    // The tier must match: a value between rows gives null, not the nearest row, so callers have
    // to check the result.
    EXPECT_EQ(d.GetWDConfig(0.31f), nullptr);
}

TEST(RedWithdrawData, AWithdrawalOfATierMissingFromTheQuotaStillBooks) {
    TestWorld w;
    auto& d = RedWithdrawData::Instance();
    d.UpdateRedIcon(100000);
    auto quota = d.redDayData.todayWDs;
    // No quota row has the value 2.5, so no count is lowered, but the coins and the record are
    // still booked: 100000 less 25000 leaves 75000.
    d.OnRedIconWD("odd", 2.5f, 4);
    EXPECT_EQ(d.redData.redIcon, 75000);
    EXPECT_EQ(d.redDayData.todayWDs, quota);
    ASSERT_EQ(d.redData.records.size(), 1u);
    EXPECT_EQ(d.redData.records[0].state, 4);
    EXPECT_TRUE(util::DateTime::Parse(d.redData.records[0].time)) << "stamped with a date-time text";
}

// A game stopped between sending a withdrawal and booking it: off the phone the service took
// it at once, so the next start books it; one sent to the server waits for its history.
TEST(RedWithdrawData, AJournalledWithdrawalOffThePhoneIsBookedAtTheNextStart) {
    for (bool offDevice : {true, false}) {
        SCOPED_TRACE(offDevice ? "off the phone" : "sent to the server");
        TestWorld w;
        // Both records are written before Instance() is called, because the journal is settled
        // while the data is being loaded.
        w.Records().Save("redDataKey", nlohmann::json{{"redIcon", 10000},
                                                      {"rmb", 0},
                                                      {"rmbTimes", 0},
                                                      {"withdrawRmb", 0},
                                                      {"records", nlohmann::json::array()}});
        w.Records().Save("redWithdrawPendingKey", nlohmann::json::array({{{"id", 1},
                                                                          {"rmb", 0.3},
                                                                          {"key", "wd0030_1"},
                                                                          {"time", "2026/12/24 10:00:00"},
                                                                          {"known", 0},
                                                                          {"offDevice", offDevice}}}));
        auto& d = RedWithdrawData::Instance();
        EXPECT_EQ(d.redData.redIcon, offDevice ? 7000 : 10000);
        EXPECT_EQ(d.redData.records.size(), offDevice ? 1u : 0u);
        EXPECT_EQ(d.pendingWDs.size(), offDevice ? 0u : 1u);
        // While an entry waits for the server's history, its tier counts as undecided and its
        // coins are not yet taken. Booking the entry ends both the wait and the journal line.
        EXPECT_EQ(d.AwaitsOutcome(0.3f), !offDevice);
        EXPECT_EQ((*w.Records().Load("redWithdrawPendingKey")).size(), offDevice ? 0u : 1u);
    }
}

TEST(RedWithdrawData, ADamagedBalanceRecordIsKeptAside) {
    TestWorld w;
    // Text where the coin count should be makes the whole record unusable. The game starts from 0,
    // and the original is copied under another key so that later saves do not destroy it.
    w.Records().Save("redDataKey", nlohmann::json{{"redIcon", "lots"}});
    auto& d = RedWithdrawData::Instance();
    EXPECT_EQ(d.redData.redIcon, 0);
    auto aside = w.Records().Load("redDataKey.damaged");
    ASSERT_TRUE(aside);
    EXPECT_EQ((*aside)["redIcon"], "lots");
}

TEST(RedWithdrawData, ABalanceRecordWithFiguresOutOfRangeIsKeptAsideAndBadHistoryFieldsReadAsMissing) {
    using nlohmann::json;
    // Starts from a valid record and replaces or adds a single field, so each case fails or passes
    // because of that field alone.
    auto with = [](const char* key, json value) {
        json r = {{"redIcon", 100}, {"rmb", 0.5}, {"rmbTimes", 2}, {"withdrawRmb", 0.3}};
        r[key] = std::move(value);
        return r;
    };
    struct Case {
        const char* what;
        json record;
        int coins;  // -1: kept aside
    };
    const Case cases[] = {
        {"a balance past the integer range", with("redIcon", 1e300), -1},
        {"yuan past the float range", with("withdrawRmb", -1e300), -1},
        {"a whole balance written as a float", with("redIcon", 100.0), 100},
        // Both of these aborted the game at every start before.
        {"a history line with a number for its key",
         with("records", json::array({{{"key", 5}, {"time", "2026/12/24"}, {"rmb", 0.3}}})), 100},
        {"a history line with text for its state",
         with("records", json::array({{{"key", "k"}, {"rmb", "0.3"}, {"state", "done"}}})), 100},
    };
    for (const auto& c : cases) {
        TestWorld w;
        w.Records().Save("redDataKey", c.record);
        auto& d = RedWithdrawData::Instance();
        // A figure that does not fit its type rejects the whole record, so even a sound balance of
        // 100 beside a bad withdrawRmb reads as 0.
        if (c.coins < 0) {
            EXPECT_EQ(d.redData.redIcon, 0) << c.what;
            EXPECT_TRUE(w.Records().Load("redDataKey.damaged")) << c.what;
            continue;
        }
        EXPECT_EQ(d.redData.redIcon, c.coins) << c.what;
        EXPECT_FALSE(w.Records().Load("redDataKey.damaged")) << c.what;
        if (c.record.contains("records")) {
            // A bad field does not cost the history line or the balance. The line stays, and its
            // state reads as 0 both when it is absent and when it is text.
            ASSERT_EQ(d.redData.records.size(), 1u) << c.what;
            EXPECT_EQ(d.redData.records[0].state, 0) << c.what;
        }
    }
}

TEST(RedWithdrawData, AReturningPlayerWithCoinsRefreshesTheRevenueAfterOneSecond) {
    TempDir data;
    {
        // This world ends with its block, leaving 500 coins in the store. The next world finds
        // them on loading, which makes its player a returning one.
        core::World w(EconomyOptions(nullptr, &data));
        RedWithdrawData::Instance().UpdateRedIcon(500);
    }
    TestWorld w(EconomyOptions(nullptr, &data));
    RedWithdrawData::Instance();
    auto& info = player::MyGameInfo::instance();
    // Nothing is fetched at creation itself. The refresh runs on a timer, so the clock is moved
    // just past one second before looking again.
    EXPECT_EQ(info.AllVideo(), 0);
    w.Advance(1.1);
    // Off the device the host's figures are the simulated ones: 200 videos.
    EXPECT_EQ(info.AllVideo(), 200);
}
