/*
 * Drives the economy through the simulator's line commands. Each test builds a TestWorld, binds a
 * SimContext to it, calls SetupSim, then sends JSON commands and checks the parsed answers. The
 * last test opens one data directory from several worlds in turn, to tell what a restart keeps
 * from what a new server day resets.
 */
#include <gtest/gtest.h>

#include "core/Sim.h"
#include "player/MyGameInfo.h"
#include "support/EconomyWorld.h"

using nlohmann::json;
using namespace testing_support;

namespace {
// The command is dumped to text first, so a test exercises RunSimLine's parsing as well as the
// command itself.
json Sim(core::SimContext& ctx, const json& cmd) {
    return core::RunSimLine(ctx, cmd.dump());
}
}  // namespace

TEST(EconomySim, ARewardedVideoRaisesExperienceVideosAndThePiggyBank) {
    TestWorld w;
    core::SimContext ctx{w};
    core::SetupSim(ctx);
    auto before =
        Sim(ctx, {{"cmd", "prefs"}, {"get", {"VideoExp", "AllVideo", "TodayVideo", "TodayDayPigMoney"}}});
    ASSERT_TRUE(before["ok"]);
    EXPECT_EQ(before["values"]["VideoExp"], 0);

    auto video = Sim(ctx, {{"cmd", "video"}, {"ecpm", "150"}});
    ASSERT_TRUE(video["ok"]) << video.dump();
    auto after =
        Sim(ctx, {{"cmd", "prefs"}, {"get", {"VideoExp", "AllVideo", "TodayVideo", "TodayDayPigMoney"}}});
    EXPECT_EQ(after["values"]["VideoExp"], 50);
    // The figure is 200 rather than 1 because off the device it comes from the simulated host's
    // answer, not from counting this video.
    EXPECT_EQ(after["values"]["AllVideo"], 200);
    EXPECT_EQ(after["values"]["TodayVideo"], 200);
    EXPECT_GT(after["values"]["TodayDayPigMoney"].get<double>(), 0.0);
}

TEST(EconomySim, PrefsWriteThroughTheSettersAndWalletAndRewardAnswer) {
    TestWorld w;
    core::SimContext ctx{w};
    core::SetupSim(ctx);
    auto r = Sim(
        ctx,
        {{"cmd", "prefs"},
         {"set", {{"Alllevel", 4}, {"next_level", 5}, {"RMB", 1.5}}},
         {"get", {"Alllevel", "Todaylevel", "CanOpenChallengeBoxs", "next_level", "GameRmb", "nothing"}}});
    ASSERT_TRUE(r["ok"]) << r.dump();
    // Not set directly: writing Alllevel as 4 goes through its setter, which also brings this flag
    // and Todaylevel to 1.
    EXPECT_EQ(r["values"]["CanOpenChallengeBoxs"], 1);
    EXPECT_EQ(r["values"]["Todaylevel"], 1);
    EXPECT_EQ(r["values"]["next_level"], 5);
    EXPECT_EQ(r["values"]["GameRmb"], 1.5);
    EXPECT_TRUE(r["values"]["nothing"].is_null());

    auto bad = Sim(ctx, {{"cmd", "prefs"}, {"set", {{"Alllevel", "four"}}}});
    EXPECT_FALSE(bad["ok"]);

    EXPECT_EQ(Sim(ctx, {{"cmd", "reward"}})["reward"], 1888);
    auto wallet = Sim(ctx, {{"cmd", "wallet"}});
    // The reward command above answered 1888 without crediting it, so the balance is still 0.
    EXPECT_EQ(wallet["redIcon"], 0);
    ASSERT_TRUE(wallet["todayWDs"].is_array());
    EXPECT_EQ(wallet["todayWDs"][0]["value"], 0.3);
    EXPECT_TRUE(wallet["records"].is_array());
}

TEST(EconomySim, NowStartsTheRunAtThatServerTimeAndRollsTheDay) {
    TempDir data;
    auto options = [&](const char* now) {
        auto o = EconomyOptions(nullptr, &data);
        o.settings["now"] = now;
        return o;
    };
    {
        TestWorld w(options("2026-12-22 10:00:00"));
        core::SimContext ctx{w};
        core::SetupSim(ctx);
        Sim(ctx, {{"cmd", "prefs"}, {"set", {{"TodayVideo", 9}}}});
        EXPECT_EQ(player::MyGameInfo::instance().FristDataTime().ToText(), "2026/12/22 10:00:00");
    }
    {
        TestWorld w(options("2026-12-22 22:00:00"));
        core::SimContext ctx{w};
        core::SetupSim(ctx);
        EXPECT_EQ(Sim(ctx, {{"cmd", "prefs"}, {"get", {"TodayVideo"}}})["values"]["TodayVideo"], 9);
    }
    {
        TestWorld w(options("2026-12-23 07:00:00"));
        core::SimContext ctx{w};
        core::SetupSim(ctx);
        auto r = Sim(ctx, {{"cmd", "prefs"}, {"get", {"TodayVideo", "OnlineDataTime"}}});
        // Just 21 hours after the first start, but the calendar date has changed, and that is what
        // resets the count.
        EXPECT_EQ(r["values"]["TodayVideo"], 0);
        EXPECT_EQ(r["values"]["OnlineDataTime"], "2026/12/23 07:00:00");
    }
}
