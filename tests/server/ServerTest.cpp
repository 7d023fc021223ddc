// The stand-in server answers what the game relies on and survives bad requests.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>

#include "platform/HttpClient.h"
#include "support/ServerProcess.h"

using testing_support::ServerProcess;

namespace {
// A blocking client over the game's own transport: this test talks to the server only.
struct Client {
    std::string base;
    platform::HttpClient http;
    explicit Client(std::string url) : base(url.substr(0, url.size() - 1)) {}
    // Turns the callback transport into a blocking call: the callback fulfils a promise and
    // f.get() waits for it. The lambda holds the promise by reference, which works because this
    // frame stays alive until the answer has come. The callback must run once; a second set_value
    // would throw.
    std::optional<platform::HttpResponse> Send(const std::string& method, const std::string& path,
                                               const std::string& body = {}) {
        platform::HttpRequest r;
        r.method = method;
        r.url = base + path;
        r.body = body;
        r.timeoutSeconds = 5;
        if (method == "POST") r.headers = {"Content-Type: application/json;charset=utf-8"};
        std::promise<platform::HttpResponse> done;
        auto f = done.get_future();
        http.Send(r, [&](platform::HttpResponse resp) { done.set_value(std::move(resp)); });
        auto resp = f.get();
        // Status 0 becomes nullopt, so a test can tell a request without an HTTP answer from one
        // the server refused with a status.
        if (resp.status == 0) return std::nullopt;
        return resp;
    }
    auto Get(const std::string& path) { return Send("GET", path); }
    // The last argument is ignored: Send gives every POST the same Content-Type, whatever the
    // caller passes here.
    auto Post(const std::string& path, const std::string& body, const char*) {
        return Send("POST", path, body);
    }
};
}  // namespace

TEST(Server, AnswersTheGamesRequestsAndRefusesBadOnes) {
    // The --fail option makes the first param request fail, so the order of the /param/get calls
    // below matters.
    ServerProcess s(
        {"--data", std::string(REDTILE_SOURCE_ASSETS) + "/server/config.json", "--fail", "param=1"});
    ASSERT_TRUE(s.Running());
    Client cl(s.Url());
    auto& c = cl;

    auto ok =
        c.Post("/", R"({"actionId":91004,"biz":{"projectId":10001}})", "application/json;charset=utf-8");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    auto j = nlohmann::json::parse(ok->body);
    EXPECT_EQ(j["success"], true);
    ASSERT_TRUE(j["biz"].is_array());
    for (auto& rec : j["biz"]) {
        EXPECT_TRUE(rec["ecpmInterval"].is_string());
        EXPECT_TRUE(rec["coefficientValue"].is_number());
        // Stricter than is_number above: 5 passes, 5.0 does not.
        EXPECT_TRUE(rec["maxValue"].is_number_integer());
    }

    // From an empty body and cut-off JSON to a wrong top-level type, a string actionId, an
    // unaccepted number, and a biz that is absent or an array. Each refusal must still carry a
    // JSON body, since parse throws on anything else.
    struct Bad {
        const char* body;
        int status;
    } bad[] = {{"", 400},
               {"{", 400},
               {"[]", 400},
               {R"({"actionId":"91004"})", 400},
               {R"({"actionId":1})", 400},
               {R"({"actionId":91004})", 400},
               {R"({"actionId":91004,"biz":[]})", 400}};
    for (auto& b : bad) {
        auto r = c.Post("/", b.body, "application/json");
        ASSERT_TRUE(r) << b.body;
        EXPECT_EQ(r->status, b.status) << b.body;
        EXPECT_EQ(nlohmann::json::parse(r->body)["success"], false) << b.body;
    }
    // 204800 bytes that are not JSON either. The server may drop the connection, which gives
    // nullopt, or answer with an error status; both count as refusing.
    std::string huge(200 * 1024, 'x');
    auto big = c.Post("/", huge, "application/json");
    EXPECT_TRUE(!big || big->status >= 400);

    auto p1 = c.Get("/param/get?key=pvp_open_game");
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->status, 500) << "the first param request fails on purpose";
    // The same request again: the single failure is used up, so this one gets the value.
    auto p2 = c.Get("/param/get?key=pvp_open_game");
    ASSERT_TRUE(p2);
    EXPECT_EQ(nlohmann::json::parse(p2->body)["paramValue"], "0");
    auto p3 = c.Get("/param/get");
    ASSERT_TRUE(p3);
    EXPECT_EQ(p3->status, 400);

    auto size = c.Get("/content/size?label=Config");
    ASSERT_TRUE(size);
    auto got = c.Get("/content/get?label=Config");
    ASSERT_TRUE(got);
    EXPECT_EQ(nlohmann::json::parse(size->body)["size"].get<size_t>(), got->body.size());
    // %2F decodes to a slash, so the label reads ../../etc/passwd and would climb out of a folder
    // if used as a path.
    auto traversal = c.Get("/content/get?label=..%2F..%2Fetc%2Fpasswd");
    ASSERT_TRUE(traversal);
    EXPECT_EQ(traversal->status, 400);

    auto avatar = c.Get("/avatar.png");
    ASSERT_TRUE(avatar);
    // A PNG file starts with one non-text byte, then the letters PNG, hence the offset of 1.
    EXPECT_EQ(avatar->body.substr(1, 3), "PNG");

    // Still up after all of that.
    auto t = c.Get("/api/apps/game/timestamp.action");
    ASSERT_TRUE(t);
    // The body is a bare number in milliseconds; a clock in seconds, about 1.7 billion, would fall
    // far short of this bound.
    EXPECT_GT(std::stoll(t->body), 1'700'000'000'000LL);
}

TEST(Server, AParameterCanBeChangedWhileItRunsAndBadChangesAreRefused) {
    ServerProcess s({"--data", std::string(REDTILE_SOURCE_ASSETS) + "/server/config.json"});
    ASSERT_TRUE(s.Running());
    Client c(s.Url());
    // Returns a json by value, so nothing points into the parsed temporary. A lost answer becomes
    // the text "no answer", which fails the comparison with a readable message.
    auto value = [&] {
        auto r = c.Get("/param/get?key=pvp_open_game");
        return r ? nlohmann::json::parse(r->body)["paramValue"] : nlohmann::json("no answer");
    };
    EXPECT_EQ(value(), "0");
    auto set = c.Post("/param/set", R"({"key":"pvp_open_game","paramValue":"1"})", "application/json");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 200);
    EXPECT_EQ(value(), "1");

    // Several of these carry the value "0" while the server holds "1", so a body wrongly accepted,
    // or a fall back to the starting value, would show in the last check.
    const char* bad[] = {"",
                         "[]",
                         R"({"paramValue":"0"})",
                         R"({"key":"","paramValue":"0"})",
                         R"({"key":7,"paramValue":"0"})",
                         R"({"key":"pvp_open_game"})",
                         R"({"key":"pvp_open_game","paramValue":{"nested":true}})"};
    for (const char* body : bad) {
        auto r = c.Post("/param/set", body, "application/json");
        ASSERT_TRUE(r) << body;
        EXPECT_EQ(r->status, 400) << body;
    }
    EXPECT_EQ(value(), "1") << "a refused change leaves the value";
}
