#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/HttpRequester.h"
#include "support/NetWait.h"
#include "support/ServerProcess.h"
#include "support/TestWorld.h"

using testing_support::ServerProcess;
using testing_support::StepUntil;
using testing_support::TestWorld;

namespace {

// Records what a callback delivered. Cb captures this, so a Result has to stay in place until its
// request has been answered; calls shows a callback that ran twice, which called alone would hide.
struct Result {
    bool called = false;
    int calls = 0;
    std::string text;
    bool ok = false;
    net::HttpRequester::Callback Cb() {
        return [this](const std::string& t, bool s) {
            called = true;
            ++calls;
            text = t;
            ok = s;
        };
    }
};
}  // namespace

TEST(HttpRequester, ErrorStatusesReachTheCallbackAsFailuresForGetAndPost) {
    ServerProcess time404({"--status", "time=404", "--status", "config=500"});
    ASSERT_TRUE(time404.Running());
    TestWorld w;
    auto& http = net::HttpRequester::Instance();
    struct Case {
        const char* what;
        bool post;
        std::string path;
        const char* expect;
    } cases[] = {
        {"GET 404", false, "api/apps/game/timestamp.action", "404"},
        {"GET of a path nobody serves", false, "no/such/path", "404"},
        {"POST 500", true, "", "500"},
    };
    for (auto& c : cases) {
        // A new Result per case keeps an earlier answer from satisfying the wait.
        Result r;
        if (c.post)
            http.PostWWW(time404.Url() + c.path, R"({"actionId":91004,"biz":{"projectId":1}})", r.Cb());
        else
            http.GetWWW(time404.Url() + c.path, r.Cb());
        EXPECT_FALSE(r.called) << c.what << ": the callback never runs before the frame loop does";
        ASSERT_TRUE(StepUntil(w, [&] { return r.called; })) << c.what;
        EXPECT_FALSE(r.ok) << c.what;
        // On failure the text carries the status code, which tells an HTTP error from a failure to
        // connect.
        EXPECT_NE(r.text.find(c.expect), std::string::npos) << c.what << ": " << r.text;
        EXPECT_EQ(r.calls, 1) << c.what;
    }
}

TEST(HttpRequester, PostCarriesJsonAndSeveralRequestsFlyAtOnce) {
    ServerProcess server(
        {"--data", std::string(REDTILE_SOURCE_ASSETS) + "/server/config.json", "--delay", "time=300"});
    ASSERT_TRUE(server.Running());
    TestWorld w;
    auto& http = net::HttpRequester::Instance();
    Result post, bad, a, b;
    http.PostWWW(server.Url(), R"({"actionId":91004,"biz":{"projectId":10001}})", post.Cb());
    http.PostWWW(server.Url(), "", bad.Cb());  // still JSON-typed; the server refuses the empty body
    http.GetWWW(server.Url() + "api/apps/game/timestamp.action", a.Cb());
    http.GetWWW(server.Url() + "api/apps/game/timestamp.action", b.Cb());
    // No frame has run since the sends, so all four requests still count as pending, including the
    // one the server refuses.
    EXPECT_EQ(http.Pending(), 4);
    ASSERT_TRUE(StepUntil(w, [&] { return post.called && bad.called && a.called && b.called; }));
    EXPECT_TRUE(post.ok);
    auto answer = nlohmann::json::parse(post.text);
    EXPECT_EQ(answer["success"], true);
    EXPECT_TRUE(answer["biz"].is_array());
    EXPECT_FALSE(answer["biz"].empty());
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.text.find("400"), std::string::npos) << bad.text;
    EXPECT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.calls + b.calls, 2);
    EXPECT_EQ(http.Pending(), 0);
}

TEST(HttpRequester, NetworkErrorAndTimeoutFailInsteadOfHanging) {
    ServerProcess slow({"--delay", "time=2000"});
    ASSERT_TRUE(slow.Running());
    auto o = testing_support::TestOptions();
    // The server waits 2000 ms but the limit is 0.5 s. If the limit were ignored, the answer would
    // arrive at about 2 s and late.ok would be true.
    o.settings["http-timeout"] = "0.5";
    TestWorld w(o);
    auto& http = net::HttpRequester::Instance();
    Result late, refused, file;
    http.GetWWW(slow.Url() + "api/apps/game/timestamp.action", late.Cb());
    http.GetWWW("http://127.0.0.1:1/", refused.Cb());
    http.GetWWW("file:///etc/passwd", file.Cb());
    ASSERT_TRUE(StepUntil(
        w, [&] { return late.called && refused.called && file.called; }, 4));
    EXPECT_FALSE(late.ok);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(file.ok);
    // A password file normally names root, so finding it in the text would mean the local file had
    // been read.
    EXPECT_EQ(file.text.find("root"), std::string::npos);
}
