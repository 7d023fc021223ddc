/*
 * Runs the game's start against a local stub server and checks what a player's start depends on:
 * the server time, the tuning request, the config content and the loading screen. Most tests
 * follow one path: set the server's answers, build a TestWorld whose settings point at that
 * server, call Boot, then pump frames until a condition holds. The checks read singletons such as
 * ServerTimeInit and ConfigMgr, so the world must exist before they are used. The server is
 * declared before the world, so it is destroyed after it and outlives the requests the world
 * makes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "app/CheckConfigUpdate.h"
#include "app/LoadingScene.h"
#include "app/ServerConfigRequest.h"
#include "app/ServerTimeInit.h"
#include "core/Sim.h"
#include "economy/ConfigMgr.h"
#include "economy/RedWithdrawData.h"
#include "net/RemoteContent.h"
#include "platform/PrefsStore.h"
#include "player/MyGameInfo.h"
#include "support/EconomyWorld.h"
#include "support/StubServer.h"
#include "support/TestWorld.h"
#include "ui/BaseScene.h"

using testing_support::StubServer;
using testing_support::TestWorld;

namespace {

// One complete record in a successful answer. Tests compare its values after parsing (interval
// "0,50", coefficient 1.5, maximum 600), so a change here must be matched there.
constexpr const char* kRecords =
    R"({"success":true,"biz":[{"id":"1","projectId":"10001","coefficientType":1,"ecpmInterval":"0,50",)"
    R"("coefficientValue":1.5,"maxValue":600,"minValue":2}]})";

core::WorldOptions Options(const StubServer& server, const std::string& projectId) {
    auto o = testing_support::TestOptions();
    o.settings["server"] = server.Url();
    o.settings["project-id"] = projectId;
    return o;
}

// Answers an empty string while no scene is current, so a comparison with a scene name fails
// cleanly instead of dereferencing null.
std::string SceneName(TestWorld& w) {
    auto* s = w.E().CurrentScene();
    return s ? s->name : std::string();
}

// Runs frames until `done` holds. The answers come over a real socket, so each frame also
// gives the server a moment; game time moves one frame per step only.
template <class Pred>
bool PumpUntil(TestWorld& w, Pred done, int maxFrames = 600) {
    // The default 600 frames are 10 s of game time, and the sleeps add at least 1.2 s of real time
    // for the socket. A test that passes 200 allows about 3.3 s of game time.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        w.Advance(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The loop tests before each frame, so the outcome of the last frame is only seen by this
    // extra check.
    return done();
}

// Applying the pending change here makes LoadingScene current before the first frame, so a test
// can look at it straight away.
void Boot(TestWorld& w) {
    w.E().LoadScene("LoadingScene");
    w.E().ApplyPendingChanges();
}

}  // namespace

TEST(StartupBody, IsTheCompactRequestWithTheIdAsANumber) {
    EXPECT_EQ(app::ServerConfigRequest::Body("10001"),
              std::optional<std::string>(R"({"actionId":91004,"biz":{"projectId":10001}})"));
    // The id is spliced in unquoted, so anything but digits would change the request's shape.
    for (const char* bad : {"", "10001}", "1,\"x\":2", "abc", "-5", " 12"})
        EXPECT_FALSE(app::ServerConfigRequest::Body(bad).has_value()) << bad;
}

// Seeds the manager with a record marked "kept" and feeds it answers that must be refused. The
// mark must survive each of them, which shows that a refused answer leaves the old list whole
// rather than clearing it.
TEST(StartupAnswer, OnlyASuccessfulListReplacesTheServerRecords) {
    TestWorld w;
    auto& mgr = economy::ConfigMgr::Instance();
    economy::ServerConfig before;
    before.id = "kept";
    before.ecpmInterval = "0,10";
    mgr.SetServerConfig({before});
    struct Case {
        const char* answer;
        bool replaces;
    };
    // Each row breaks one condition: success is false, is a string instead of a boolean, or is
    // absent; biz is an object instead of a list; the text is not JSON; the top level is an array.
    const Case cases[] = {
        {R"({"success":false,"biz":[{"id":"x","ecpmInterval":"0,5"}]})", false},
        {R"({"success":"true","biz":[]})", false},
        {R"({"biz":[]})", false},
        {R"({"success":true,"biz":{"id":"x"}})", false},
        {R"(not json)", false},
        {R"([1,2])", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::ServerConfigRequest::HandleAnswer(c.answer), c.replaces) << c.answer;
        ASSERT_TRUE(mgr.serverConfigs.has_value());
        ASSERT_EQ(mgr.serverConfigs->size(), 1u) << c.answer;
        EXPECT_EQ(mgr.serverConfigs->front().id, "kept") << c.answer;
    }
    EXPECT_TRUE(app::ServerConfigRequest::HandleAnswer(kRecords));
    // Still one record, now with the new interval: the list was replaced, not appended to.
    ASSERT_EQ(mgr.serverConfigs->size(), 1u);
    EXPECT_EQ(mgr.serverConfigs->front().ecpmInterval, "0,50");
    EXPECT_FLOAT_EQ(mgr.serverConfigs->front().coefficientValue, 1.5f);
}

TEST(Startup, BootInitialisesOnceSwitchesAndPostsTheExactBody) {
    StubServer server;
    server.SetConfigAnswer(kRecords);
    TestWorld w(Options(server, "10001"));
    Boot(w);
    ASSERT_EQ(SceneName(w), "LoadingScene");

    ASSERT_TRUE(PumpUntil(w, [&] { return app::ServerTimeInit::Instance().InitRuns() > 0; }));
    EXPECT_EQ(SceneName(w), "LoadingScene") << "the time came before the bar was full";
    // 1766400000000 ms is 22 December 2025: the record's first day is the server's day.
    EXPECT_EQ(player::MyGameInfo::instance().FristDataTime().Year(), 2025);

    ASSERT_TRUE(PumpUntil(
        w, [&] { return !server.Posts().empty(); }, 200));
    EXPECT_EQ(SceneName(w), "GameScene");
    auto posts = server.Posts();
    // Exactly one request, although frames kept running while the test waited for it.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/");
    EXPECT_EQ(posts[0].body, R"({"actionId":91004,"biz":{"projectId":10001}})");
    EXPECT_NE(posts[0].contentType.find("application/json"), std::string::npos);

    auto& mgr = economy::ConfigMgr::Instance();
    // The server has seen the request before the game has taken up the answer, so the records need
    // a wait of their own.
    ASSERT_TRUE(PumpUntil(w, [&] { return mgr.serverConfigs.has_value(); }));
    EXPECT_EQ(mgr.serverConfigs->front().maxValue, 600);
    EXPECT_EQ(app::ServerTimeInit::Instance().InitRuns(), 1);
}

TEST(Startup, TheLoadingScreenOffersNoWayAroundTheTuningRequest) {
    // A mode chosen in the settings would leave the loading screen before its bar filled, and
    // the tuning request goes with the loading screen's own switch: the settings wait.
    StubServer server;
    server.SetConfigAnswer(kRecords);
    TestWorld w(Options(server, "10001"));
    core::SimContext ctx{w};
    core::SetupSim(ctx);
    Boot(w);
    // 0.2 s leaves the bar partly filled, so the click below lands while the loading screen is
    // still in front.
    w.Advance(0.2);
    auto click = core::RunSimLine(ctx, R"({"cmd":"click","path":"btnSetting"})");
    // The default of true makes an answer without "ok" fail the check, so only an explicit refusal
    // passes.
    EXPECT_FALSE(click.value("ok", true)) << click.dump();
    auto texts = core::RunSimLine(ctx, R"({"cmd":"texts"})");
    for (auto& t : texts["texts"]) EXPECT_NE(t["text"], "设置") << t.dump();
    ASSERT_TRUE(PumpUntil(
        w, [&] { return !server.Posts().empty(); }, 200));
    EXPECT_EQ(SceneName(w), "GameScene");
    auto after = core::RunSimLine(ctx, R"({"cmd":"texts"})");
    bool shown = false;
    // Finding the same text on the level screen also shows that the search above could have found
    // it.
    for (auto& t : after["texts"]) shown = shown || t["text"] == "设置";
    EXPECT_TRUE(shown) << "the level screen has its settings";
}

TEST(Startup, OneCharacterProjectIdSendsNothingAndStillStartsTheGame) {
    StubServer server;
    TestWorld w(Options(server, "7"));
    Boot(w);
    ASSERT_TRUE(PumpUntil(
        w, [&] { return SceneName(w) == "GameScene"; }, 200));
    // The condition never holds, so this simply runs 60 more frames, one second of game time, in
    // which a late request would reach the server. The result is false by design and is ignored.
    PumpUntil(
        w, [] { return false; }, 60);
    EXPECT_TRUE(server.Posts().empty());
    EXPECT_FALSE(economy::ConfigMgr::Instance().serverConfigs.has_value());
}

TEST(Startup, ServerTimeArrivingAfterLoadingStillInitialisesOnce) {
    StubServer server;
    server.SetTime("", 500);
    TestWorld w(Options(server, "10001"));
    Boot(w);
    ASSERT_TRUE(PumpUntil(
        w, [&] { return SceneName(w) == "GameScene"; }, 200));
    // The level opened without the time, and the player record is still unset: the scene switch
    // does not wait for the clock.
    EXPECT_EQ(app::ServerTimeInit::Instance().InitRuns(), 0);
    EXPECT_TRUE(player::MyGameInfo::instance().FristDataTime().IsNever());

    server.SetTime("\"1766400000000\"");
    w.Advance(10.5);  // the clock asks again 10 s after a failure
    ASSERT_TRUE(PumpUntil(w, [&] { return app::ServerTimeInit::Instance().InitRuns() > 0; }));
    EXPECT_EQ(player::MyGameInfo::instance().FristDataTime().Year(), 2025);
    // Another 30 s of game time must not start the record a second time.
    w.Advance(30);
    EXPECT_EQ(app::ServerTimeInit::Instance().InitRuns(), 1);
}

// The real order of a start: the server's answer, then the player record's Init, which creates
// the balance. A start on the next server day must refill the day's withdrawal quota.
TEST(Startup, NextServerDayRefillsTheWithdrawalQuota) {
    // Declared outside the lambda so that the folder outlives each world; it is what carries the
    // saved quota from one start to the next.
    testing_support::TempDir data;
    // One call is one whole run of the game: a fresh server set to 9:00 on the given March day, a
    // fresh world over the shared folder, then `play` once the record is initialised. Server and
    // world are gone when it returns, so the next call is a real restart.
    auto start = [&](int day, auto&& play) {
        StubServer server;
        server.SetTime(std::to_string(testing_support::UnixMs(2026, 3, day, 9)));
        auto o = Options(server, "7");
        o.inMemory = false;
        o.dataDir = data.Path().string();
        TestWorld w(o);
        Boot(w);
        ASSERT_TRUE(PumpUntil(w, [&] { return app::ServerTimeInit::Instance().InitRuns() > 0; }));
        // Passed by reference, so what `play` changes is the live data that SaveDayData writes.
        play(economy::RedWithdrawData::Instance().redDayData);
    };
    start(10, [](economy::RedDayData& today) {
        EXPECT_EQ(today.lastLoginTime.Day(), 10) << "the day is the server's, not the clock's 1970";
        ASSERT_FALSE(today.todayWDs.empty());
        for (auto& [tier, left] : today.todayWDs) left = 0;  // every tier used up on day 10
        economy::RedWithdrawData::Instance().SaveDayData();
    });
    start(10, [](economy::RedDayData& today) {
        for (auto& [tier, left] : today.todayWDs) EXPECT_EQ(left, 0) << tier << " stays used on the same day";
    });
    start(11, [](economy::RedDayData& today) {
        EXPECT_EQ(today.lastLoginTime.Day(), 11);
        for (auto& [tier, left] : today.todayWDs) {
            // The expected quota comes from the tier's own config row, so the check follows the
            // workbook; only the first tier is also held to a fixed number below.
            auto* row = economy::RedWithdrawData::Instance().GetWDConfig(tier);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(left, row->Times) << tier << " is refilled on the next day";
        }
        EXPECT_EQ(today.todayWDs.front().second, 2) << "the 0.3 tier allows two a day";
    });
}

TEST(Startup, ConfigContentIsDownloadedOnlyWhenThereIsSomething) {
    // Empty content must cause no download, and a sheet exactly one. Each pass builds its own
    // server and world, so the counts do not mix.
    for (const std::string& content : {std::string(), std::string(R"({"sheet":"ECPMConfig","rows":[]})")}) {
        StubServer server;
        server.SetContent(content);
        TestWorld w(Options(server, "10001"));
        Boot(w);
        ASSERT_TRUE(PumpUntil(w, [] { return app::CheckConfigUpdate::Instance().Finished(); }));
        EXPECT_EQ(server.ContentRequests(), content.empty() ? 0 : 1);
        EXPECT_EQ(net::RemoteContent::Instance().Content("Config"), content);
        EXPECT_NE(w.Find<economy::ConfigMgr>(), nullptr);
    }
}

TEST(LoginGate, NetworkNoticeRepeatsUntilTheLoginButtonShows) {
    StubServer server;
    TestWorld w(Options(server, "10001"));
    Boot(w);
    auto* loading = dynamic_cast<app::LoadingScene*>(w.E().CurrentScene());
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->btnLogin->ActiveSelf()) << "the start-up does not use the gate";
    // Drops whatever was shown during the start, so the single text counted below can only come
    // from CheckAgain.
    loading->TakeShownTexts();
    loading->CheckAgain();
    // Half a second is also shorter than the 1.5 s repeat, so exactly one notice is expected.
    w.Advance(0.5);  // stays on the loading scene: the bar needs a full second
    auto shown = loading->TakeShownTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "连网失败，请检测网络状态！");
    ASSERT_NE(loading->tween, nullptr);
    EXPECT_TRUE(loading->tween->IsActive()) << "the notice comes again after 1.5 s";
    // SetLogin clears the member, so the test keeps its own handle to check that the repeating
    // tween itself was stopped.
    auto repeat = loading->tween;
    loading->SetLogin(true);
    EXPECT_TRUE(loading->btnLogin->ActiveSelf());
    EXPECT_FALSE(repeat->IsActive());
    EXPECT_EQ(loading->tween, nullptr);
}

// Server answers that are not UTF-8 reach the runner's answers (through the log of the state):
// the runner writes them with U+FFFD and goes on, one JSON line per command.
TEST(StartupAnswer, BytesThatAreNotUtf8NeverEndTheRunner) {
    StubServer server;
    // The literal is split because a hex escape takes in every hex digit that follows: joined up,
    // \xfe and the zeros would be read as one oversized escape.
    server.SetTime(
        "\"17664\xff\xfe"
        "00000000\"");
    // 0xC3 opens a two-byte character, but 0x28 is a plain "(" and cannot continue it.
    server.SetConfigAnswer("{\"success\":true,\"biz\":\"\xc3\x28 broken\"}");
    server.SetContent("\xff\xfe\xfd not a sheet");
    TestWorld w(Options(server, "10001"));
    // The first two bytes of a three-byte character, so at least one broken text reaches the log
    // whatever becomes of the server's answers.
    eng::log::Warn("a host text cut mid-character: \xe7\xba");
    std::istringstream in(R"({"cmd":"boot"})"
                          "\n"
                          R"({"cmd":"state"})"
                          "\n"
                          R"({"cmd":"advance","seconds":2})"
                          "\n"
                          R"({"cmd":"state"})"
                          "\n");
    std::ostringstream out;
    core::RunSim(w, in, out, [&](core::SimContext&) { Boot(w); });
    std::istringstream lines(out.str());
    int answers = 0;
    bool replaced = false;
    for (std::string line; std::getline(lines, line); ++answers) {
        // With exceptions turned off, a bad line comes back as a discarded value. The parser also
        // rejects invalid UTF-8, so this checks the encoding of each line as well as its syntax.
        auto answer = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(answer.is_discarded()) << line;
        EXPECT_TRUE(answer.value("ok", false)) << line;
        replaced |= line.find("\xef\xbf\xbd") != std::string::npos;  // U+FFFD
    }
    // Four commands went in, so four lines must come out; fewer would mean the runner stopped
    // early.
    EXPECT_EQ(answers, 4);
    // Without this the test could pass with no broken byte ever reaching the output.
    EXPECT_TRUE(replaced) << out.str();
}
