#include <gtest/gtest.h>

#include "net/GameClock2.h"
#include "net/TimeExtension.h"
#include "support/NetWait.h"
#include "support/ServerProcess.h"

using testing_support::ServerProcess;
using testing_support::StepUntil;
using testing_support::TestWorld;

namespace {
constexpr int64_t kServerMs = 1766400000123;  // 2025-12-22, a fixed answer

// With "game" ticks, Advance moves the clock by exact amounts; the "thread" setting ticks apart
// from the frames, so a test using it can check just a lower bound.
core::WorldOptions ClockOptions(const std::string& server, const char* ticks = "game") {
    auto o = testing_support::TestOptions();
    o.settings["server"] = server;
    o.settings["clock-ticks"] = ticks;
    return o;
}
}  // namespace

TEST(GameClock, RetriesEveryTenSecondsAfterAFailureAndStartsOneTicker) {
    // The first two time requests fail and the third is answered, so the request count goes 1, 2,
    // 3.
    ServerProcess server({"--fail", "time=2", "--time", std::to_string(kServerMs)});
    ASSERT_TRUE(server.Running());
    TestWorld w(ClockOptions(server.Url()));
    auto& clock = net::GameClock2::GameClock();
    int faildRaised = 0;
    // Starts as true so that the later EXPECT_FALSE passes only if the subscriber ran with a real
    // time and saw the success flag still down.
    bool successWhenServerTimeArrived = true;
    // Lowering the flag also notifies, so only a raise is counted.
    clock.ServerDataFaild.Subscribe([&](const bool& v) { faildRaised += v ? 1 : 0; });
    clock.ServerDateTime.Subscribe([&](const util::DateTime& t) {
        if (!t.IsNever()) successWhenServerTimeArrived = clock.ServerDataSuccess.Get();
    });
    EXPECT_EQ(clock.NowTime(), net::TimeExtension::ToDateTime(0)) << "the epoch until the server answered";

    ASSERT_TRUE(StepUntil(w, [&] { return faildRaised == 1; }));
    EXPECT_FALSE(clock.ServerDataFaild.Get()) << "raised briefly, then lowered again";
    EXPECT_EQ(clock.Requests(), 1);
    w.Advance(9.5);
    EXPECT_EQ(clock.Requests(), 1) << "no retry before 10 s";
    ASSERT_TRUE(StepUntil(w, [&] { return faildRaised == 2; }));
    EXPECT_EQ(clock.Requests(), 2);
    ASSERT_TRUE(StepUntil(
        w, [&] { return clock.ServerDataSuccess.Get(); }, 30));
    EXPECT_EQ(clock.Requests(), 3);
    EXPECT_FALSE(successWhenServerTimeArrived) << "ServerDateTime is published before ServerDataSuccess";
    EXPECT_EQ(clock.ServerDateTime.Get(), net::TimeExtension::ToDateTime(kServerMs));
    EXPECT_EQ(clock.TickerStarts(), 1);
    EXPECT_EQ(int64_t(clock.NowTimeStamp()), kServerMs);

    w.Advance(3.0);
    // 3.0 s of game time adds 3000 ms: 1766400000123 becomes 1766400003123.
    EXPECT_EQ(int64_t(clock.NowTimeStamp()), kServerMs + 3000);
    EXPECT_EQ(clock.PublishedTimeStamp.Get(), clock.NowTimeStamp());
    // Another success later (it cannot happen in a run, but the flag may toggle) starts nothing.
    clock.ServerDataSuccess = false;
    clock.ServerDataSuccess = true;
    EXPECT_EQ(clock.TickerStarts(), 1);
}

TEST(GameClock, QuotedAndBareAnswersGiveTheSameTime) {
    util::DateTime times[2];
    for (int quoted = 0; quoted < 2; ++quoted) {
        std::vector<std::string> args{"--time", std::to_string(kServerMs)};
        if (quoted) args.push_back("--quoted-time");
        ServerProcess server(args);
        ASSERT_TRUE(server.Running());
        TestWorld w(ClockOptions(server.Url(), "thread"));
        auto& clock = net::GameClock2::GameClock();
        ASSERT_TRUE(StepUntil(w, [&] { return clock.ServerDataSuccess.Get(); }));
        // Index 0 holds the bare answer, index 1 the quoted one; both come from a new server and
        // world.
        times[quoted] = clock.ServerDateTime.Get();
        EXPECT_EQ(clock.TickerStarts(), 1);
        EXPECT_GE(int64_t(clock.NowTimeStamp()), kServerMs);
    }  // the ticking thread stops with its World
    EXPECT_EQ(times[0], times[1]);
    EXPECT_EQ(times[0], net::TimeExtension::ToDateTime(kServerMs));
}

TEST(GameClock, SystemTimeNeedsNoServerAndSetNowPins) {
    auto o = ClockOptions("http://127.0.0.1:1/");
    o.settings["use-system-time"] = "1";
    TestWorld w(o);
    auto& clock = net::GameClock2::GameClock();
    EXPECT_TRUE(clock.ServerDataSuccess.Get());
    EXPECT_EQ(clock.Requests(), 0);
    // The value is in milliseconds; a timestamp in seconds would be near 1.7e9 and fail here.
    EXPECT_GT(clock.NowTimeStamp(), 1.7e12);

    TestWorld pinned(ClockOptions(""));
    // Fetched again because the clock must be the one that goes with the second world.
    auto& c2 = net::GameClock2::GameClock();
    c2.SetNow(kServerMs);
    pinned.Advance(2.0);
    EXPECT_EQ(int64_t(c2.NowTimeStamp()), kServerMs + 2000) << "game-time ticks follow the pinned time";
}
