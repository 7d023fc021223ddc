// The game's HTTP transport: which addresses it fetches, and how a request ends when the
// answer redirects, is too large or never comes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/HttpClient.h"

namespace {
// Turns the asynchronous Send into a blocking call. The lambda refers to the local promise, which
// stays alive because f.get() waits for the completion; a request that ended without calling it
// would block the test here.
platform::HttpResponse Fetch(platform::HttpClient& http, platform::HttpRequest r) {
    std::promise<platform::HttpResponse> done;
    auto f = done.get_future();
    http.Send(std::move(r), [&](platform::HttpResponse resp) { done.set_value(std::move(resp)); });
    return f.get();
}

// A loopback server with a redirect chain, a large answer and a silent path.
struct Local {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::promise<void> release;
    // Shared because several /silent handlers can wait on it at once, as with the three requests
    // of the last test. It is declared after release, from which it is initialised.
    std::shared_future<void> released = release.get_future().share();
    Local() {
        server.Get("/picture", [](auto&, auto& res) { res.set_content("PNGDATA", "image/png"); });
        server.Get("/moved", [](auto&, auto& res) { res.set_redirect("/picture"); });
        // Each hop redirects to the next number, /hop/0 to /hop/1 to /hop/2 and so on, so the
        // chain has no end of its own.
        server.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect("/hop/" + std::to_string(std::stoi(req.matches[1]) + 1));
        });
        server.Get("/big", [](auto&, auto& res) { res.set_content(std::string(5000, 'x'), "text/plain"); });
        // Holds the request open until the destructor releases it, so a client sees no answer
        // however long it waits.
        server.Get("/silent", [this](auto&, auto& res) {
            released.wait();
            res.set_content("late", "text/plain");
        });
        // Binding comes before the thread starts, so the port is known by the time Url is used.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    // The order matters: handlers blocked in /silent must be released first, or the server could
    // not finish its workers after stop and join would hang. The join has to come before the
    // members are destroyed, since destroying a joinable std::thread ends the process.
    ~Local() {
        release.set_value();
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
};
}  // namespace

TEST(HttpClient, FetchesOnlyPlainHttpAddressesWithoutSpacesOrUserNames) {
    struct Case {
        const char* url;
        const char* host;
        const char* port;
        const char* target;
        const char* error;  // part of the refusal, or null when fetched
    } cases[] = {
        {"http://127.0.0.1:18080/", "127.0.0.1", "18080", "/", nullptr},
        {"HTTP://example.org", "example.org", "80", "/", nullptr},
        {"http://h/param/get?key=a%26b#frag", "h", "80", "/param/get?key=a%26b", nullptr},
        {"http://h?x=1", "h", "80", "/?x=1", nullptr},
        {"http://[::1]:8080/a", "::1", "8080", "/a", nullptr},
        {"https://h/a.png", "", "", "", "https"},
        {"file:///etc/passwd", "", "", "", "only http"},
        {"ftp://127.0.0.1/a.png", "", "", "", "only http"},
        {"http://h/a b", "", "", "", "space"},
        {"http://h/a\r\nX-Injected: 1", "", "", "", "control"},
        {"http://user:pw@h/", "", "", "", "user name"},
        {"http:///path", "", "", "", "no host"},
        {"http://h:0/", "", "", "", "port"},
        {"http://h:99999/", "", "", "", "port"},
        {"http://h:8x/", "", "", "", "port"},
        {"http://[::1/", "", "", "", "bad address"},
    };
    for (auto& c : cases) {
        auto t = platform::ParseHttpUrl(c.url);
        // For a refused address just the reason is compared; the empty host, port and target in
        // its row are placeholders.
        if (c.error) {
            EXPECT_NE(t.error.find(c.error), std::string::npos) << c.url << ": " << t.error;
            continue;
        }
        EXPECT_EQ(t.error, "") << c.url;
        EXPECT_EQ(t.host, c.host) << c.url;
        EXPECT_EQ(t.port, c.port) << c.url;
        EXPECT_EQ(t.target, c.target) << c.url;
    }
}

TEST(HttpClient, RedirectsAreFollowedOnlyWhenAskedAndAtMostThreeTimes) {
    Local local;
    platform::HttpClient http;
    platform::HttpRequest r;
    r.timeoutSeconds = 5;
    r.url = local.Url("/moved");
    auto plain = Fetch(http, r);
    // Without followRedirects the caller gets the redirect itself as the answer.
    EXPECT_EQ(plain.status, 302);
    r.followRedirects = true;
    auto followed = Fetch(http, r);
    EXPECT_TRUE(followed.ok) << followed.error;
    EXPECT_EQ(followed.body, "PNGDATA");
    // Since this chain has no last page, the client's own limit on redirects has to end it.
    r.url = local.Url("/hop/0");
    auto endless = Fetch(http, r);
    EXPECT_FALSE(endless.ok);
    EXPECT_NE(endless.error.find("redirects"), std::string::npos) << endless.error;
}

TEST(HttpClient, ALargeAnswerOrASilentServerFailsAndOthersStillComplete) {
    Local local;
    platform::HttpClient http;
    platform::HttpRequest big;
    big.url = local.Url("/big");
    // The answer is 5000 bytes, five times this limit.
    big.maxBytes = 1000;
    auto tooLarge = Fetch(http, big);
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_NE(tooLarge.error.find("larger than 1000"), std::string::npos) << tooLarge.error;

    platform::HttpRequest silent;
    silent.url = local.Url("/silent");
    // The handler stays blocked until local is destroyed, so this limit is what ends the request.
    silent.timeoutSeconds = 0.3;
    std::promise<platform::HttpResponse> late;
    auto lateAnswer = late.get_future();
    // Sent without waiting, so that it is still open while the quick request runs. The promise is
    // captured by reference and outlives the request because lateAnswer.get() is called below.
    http.Send(silent, [&](platform::HttpResponse resp) { late.set_value(std::move(resp)); });
    platform::HttpRequest quick;
    quick.url = local.Url("/picture");
    EXPECT_EQ(Fetch(http, quick).body, "PNGDATA") << "a request waiting does not hold up another";
    auto timedOut = lateAnswer.get();
    EXPECT_FALSE(timedOut.ok);
    // Status 0 means that no HTTP status was received.
    EXPECT_EQ(timedOut.status, 0);
    EXPECT_NE(timedOut.error.find("no answer within"), std::string::npos) << timedOut.error;
}

TEST(HttpClient, AClientGoneWithRequestsInFlightCallsNoCompletion) {
    Local local;
    // Declared outside the client's scope, so that a completion called during the client's
    // destruction would still have a valid counter to raise.
    std::atomic<int> calls{0};
    {
        // The client is destroyed at the end of this block while local still holds the three
        // requests open, so none of them can have been answered by then.
        platform::HttpClient http;
        platform::HttpRequest r;
        r.url = local.Url("/silent");
        for (int i = 0; i < 3; ++i) http.Send(r, [&](platform::HttpResponse) { ++calls; });
    }
    EXPECT_EQ(calls, 0);
}
