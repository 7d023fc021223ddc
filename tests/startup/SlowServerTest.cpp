// The frame loop never waits on the game server. A phone on a bad network, or a server slow
// under a crowd, must still see the loading bar fill and the level open and play; a later
// frame takes up each answer when it comes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/ServerTimeInit.h"
#include "net/GameClock2.h"
#include "net/HttpRequester.h"
#include "support/ServerProcess.h"
#include "support/TestWorld.h"

using testing_support::ServerProcess;
using testing_support::TestWorld;

TEST(SlowServer, TheLevelOpensAndPlaysWhileEveryAnswerIsStillOnItsWay) {
    // The real stand-in server, every endpoint answering three seconds late (a margin over the
    // two seconds of frames below on a slow machine).
    ServerProcess slow(
        {"--data", std::string(REDTILE_SOURCE_ASSETS) + "/server/config.json", "--delay", "all=3000"});
    ASSERT_TRUE(slow.Running());
    auto o = testing_support::TestOptions();
    o.settings["server"] = slow.Url();
    o.settings["project-id"] = "10001";
    TestWorld w(o);
    auto& http = net::HttpRequester::Instance();
    auto& init = app::ServerTimeInit::Instance();
    auto scene = [&] { return w.E().CurrentScene() ? w.E().CurrentScene()->name : std::string(); };

    w.E().LoadScene("LoadingScene");
    w.E().ApplyPendingChanges();
    // Two seconds of frames, run as fast as they go. A frame that waited for an answer would
    // have let the server's three seconds pass, and the answer would be in by now.
    w.Advance(2.0);
    EXPECT_EQ(scene(), "GameScene") << "the bar filled and the level opened";
    EXPECT_GT(http.Pending(), 0) << "the frames ran before any answer came";
    EXPECT_EQ(init.InitRuns(), 0);
    EXPECT_TRUE(net::GameClock2::GameClock().ServerDateTime.Get().IsNever());

    // The time's answer arrives on a later frame and starts the player's record once.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (init.InitRuns() == 0 && std::chrono::steady_clock::now() < limit) {
        w.Advance(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(init.InitRuns(), 1);
    EXPECT_FALSE(net::GameClock2::GameClock().ServerDateTime.Get().IsNever());
    EXPECT_EQ(scene(), "GameScene");
}
