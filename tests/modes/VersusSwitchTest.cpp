// The server's switch out of the versus mode, against the real stand-in server: the answer
// "1" to the switch parameter takes the player to the classic level at the start of their
// turn; any other answer, or a failed request, leaves them where they are.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "core/Sim.h"
#include "engine/Engine.h"
#include "modes/GameScene2.h"
#include "modes/RemoteSwitch.h"
#include "net/HttpRequester.h"
#include "platform/HttpClient.h"
#include "player/MyGameInfo.h"
#include "support/NetWait.h"
#include "support/ServerProcess.h"
#include "support/TestWorld.h"

using modes::GameScene2;
using modes::RemoteSwitch;
using testing_support::ServerProcess;
using testing_support::StepUntil;
using testing_support::TestWorld;

namespace {

core::WorldOptions WithServer(const ServerProcess& server) {
    auto o = testing_support::TestOptions();
    o.settings["server"] = server.Url();
    return o;
}

struct VersusOnline : TestWorld {
    core::SimContext ctx{*this};
    explicit VersusOnline(const ServerProcess& server) : TestWorld(WithServer(server)) {
        core::SetupSim(ctx);
        EXPECT_TRUE(core::RunSimLine(ctx, R"({"cmd":"scene","name":"GameScene2"})").value("ok", false));
    }
    std::string Scene() { return E().CurrentScene() ? E().CurrentScene()->name : ""; }
    // The answers of every request sent so far have arrived and been acted on.
    bool Answered() {
        return StepUntil(*this, [] { return net::HttpRequester::Instance().Pending() == 0; }) &&
               (E().Step(1.0 / 60), true);
    }
};

void SetParam(const ServerProcess& server, const std::string& value) {
    platform::HttpClient http;
    platform::HttpRequest r;
    r.method = "POST";
    r.url = server.Url() + "param/set";
    r.body = R"({"key":"pvp_open_game","paramValue":")" + value + "\"}";
    r.headers = {"Content-Type: application/json;charset=utf-8"};
    r.timeoutSeconds = 5;
    std::promise<int> done;
    auto status = done.get_future();
    http.Send(r, [&](platform::HttpResponse resp) { done.set_value(resp.status); });
    ASSERT_EQ(status.get(), 200);
}

}  // namespace

TEST(VersusSwitch, OnlyTheAnswerOneSaysClassic) {
    struct Case {
        const char* body;
        bool classic;
    } cases[] = {
        {R"({"success":true,"key":"pvp_open_game","paramValue":"1"})", true},
        {R"({"paramValue":1})", true},
        {R"({"paramValue":"0"})", false},
        {R"({"paramValue":"11"})", false},
        {R"({"paramValue":" 1"})", false},
        {R"({"paramValue":true})", false},
        {R"({"paramValue":null})", false},
        {R"({"value":"1"})", false},
        {R"(["1"])", false},
        {R"("1")", false},
        {"1", false},
        {"", false},
        {R"({"paramValue":"1")", false},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoteSwitch::SaysClassic(c.body), c.classic) << c.body;
    // A parameter name cannot add to the query.
    EXPECT_EQ(RemoteSwitch::Url("http://h/", "a&key=b c"), "http://h/param/get?key=a%26key%3Db%20c");
}

TEST(VersusSwitch, TheAnswerOneTakesThePlayerToTheClassicLevelAtTheirNextTurn) {
    ServerProcess server({"--data", std::string(REDTILE_SOURCE_ASSETS) + "/server/config.json"});
    ASSERT_TRUE(server.Running());
    VersusOnline v(server);
    ASSERT_TRUE(v.Answered());
    auto* scene = dynamic_cast<GameScene2*>(v.E().CurrentScene());
    ASSERT_NE(scene, nullptr) << "the parameter is \"0\": the player stays";
    EXPECT_EQ(scene->switchRequests, 1) << "asked as the first turn starts";
    EXPECT_EQ(player::MyGameInfo::instance().IsOpenGame(), 0);

    SetParam(server, "1");
    // Asked again only when the player's next turn starts, after the computer's.
    v.Advance(31);
    ASSERT_TRUE(v.Answered());
    ASSERT_EQ(v.Scene(), "GameScene2");
    EXPECT_EQ(scene->fsmSystem.CurrentStateID(), modes::StateID::AIMoving);
    EXPECT_EQ(scene->switchRequests, 1) << "the computer's turn asks nothing";
    // The computer's turn ends within its moves' timers; then the player's turn asks.
    v.Advance(60);
    ASSERT_TRUE(v.Answered());
    EXPECT_EQ(v.Scene(), "GameScene");
    EXPECT_EQ(player::MyGameInfo::instance().IsOpenGame(), 1);
}

TEST(VersusSwitch, AFailedRequestLeavesThePlayerInTheVersusMode) {
    ServerProcess server(
        {"--data", std::string(REDTILE_SOURCE_ASSETS) + "/server/config.json", "--status", "param=500"});
    ASSERT_TRUE(server.Running());
    SetParam(server, "1");
    VersusOnline v(server);
    ASSERT_TRUE(v.Answered());
    auto* scene = dynamic_cast<GameScene2*>(v.E().CurrentScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->switchRequests, 1);
    EXPECT_EQ(player::MyGameInfo::instance().IsOpenGame(), 0);
}
