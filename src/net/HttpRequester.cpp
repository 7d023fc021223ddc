/*
 * Carries requests to the HTTP client's worker and brings each answer back to the frame loop. Send
 * pairs a request with a Flight, which the client's completion fills; the Await sequence polls it,
 * takes the response out and calls the caller's function. GetWWW and PostWWW build requests for
 * that path and log failures. pending_ is a plain int changed outside the lock, so Send belongs on
 * the frame loop's thread.
 */
#include "net/HttpRequester.h"

#include <atomic>
#include <mutex>

#include "core/Options.h"
#include "core/World.h"
#include "engine/Log.h"
#include "platform/HttpClient.h"

REDTILE_OPTION("server", "URL", "http://127.0.0.1:18080/",
               "the game server (time, tuning and parameters); redtile sim uses none unless given");
REDTILE_OPTION("http-timeout", "SECONDS", "30",
               "how long an HTTP request may take before it counts as failed", core::Seconds(3600));

namespace net {

// Held by both the client's completion and the Await coroutine, so it lives until the later of the
// two lets go.
struct HttpRequester::Flight {
    std::mutex mutex;
    std::atomic<bool> done{false};
    platform::HttpResponse response;
};

HttpRequester::HttpRequester() : client_(std::make_unique<platform::HttpClient>()) {
    auto t = core::World::Current().Options().Setting("http-timeout");
    if (!t.empty()) {
        char* end = nullptr;
        double v = std::strtod(t.c_str(), &end);
        // The whole text must be a number above 0 and at most 3600: "45" is taken, while "45s" or
        // "0" leaves the default of 30.
        if (end && *end == 0 && v > 0 && v <= 3600) timeoutSeconds = v;
    }
}

HttpRequester::~HttpRequester() {
    StopAll();
    client_.reset();  // joins the worker before the flights it may still touch go away
}

HttpRequester& HttpRequester::Instance() {
    return core::World::Current().Get<HttpRequester>();
}

void HttpRequester::AutoInit() {
    (void)Instance();
}

void HttpRequester::Send(platform::HttpRequest request, std::function<void(bool, std::string)> done) {
    auto flight = std::make_shared<Flight>();
    client_->Send(std::move(request), [flight](platform::HttpResponse r) {
        std::lock_guard lock(flight->mutex);
        flight->response = std::move(r);
        // Set after the response is stored, so a waiter that sees true finds the answer complete.
        flight->done = true;
    });
    ++pending_;
    StartSequence(Await(flight, std::move(done)), "http");
}

eng::Task HttpRequester::Await(std::shared_ptr<Flight> flight, std::function<void(bool, std::string)> done) {
    // A raw pointer on purpose: GCC 12 may destroy the temporaries of a co_await expression
    // twice, which a captured shared_ptr does not survive. The frame keeps `flight` alive.
    Flight* f = flight.get();
    co_await eng::WaitUntil([f] { return f->done.load(); });
    platform::HttpResponse r;
    {
        std::lock_guard lock(flight->mutex);
        r = std::move(flight->response);
    }
    // Lowered before the callback, so Pending() read inside it no longer counts this request.
    --pending_;
    if (done) done(r.ok, r.ok ? std::move(r.body) : std::move(r.error));
}

void HttpRequester::GetWWW(const std::string& url, Callback callback) {
    platform::HttpRequest req;
    req.url = url;
    req.timeoutSeconds = timeoutSeconds;
    Send(std::move(req), [callback = std::move(callback), url](bool ok, std::string text) {
        if (!ok) eng::log::Warn("GET {}: {}", url, text);
        if (callback) callback(text, ok);
    });
}

void HttpRequester::PostWWW(const std::string& url, const std::string& body, Callback callback) {
    platform::HttpRequest req;
    req.method = "POST";
    req.url = url;
    req.body = body;  // already UTF-8: the game's texts are UTF-8 throughout
    req.headers = {"Content-Type: application/json;charset=utf-8"};
    req.timeoutSeconds = timeoutSeconds;
    Send(std::move(req), [callback = std::move(callback), url](bool ok, std::string text) {
        if (!ok) eng::log::Warn("POST {}: {}", url, text);
        if (callback) callback(text, ok);
    });
}

std::string ServerUrl() {
    std::string s = core::World::Current().Options().Setting("server");
    // Paths are appended directly to this, and an empty setting stays empty so that callers can
    // tell there is no server.
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

}  // namespace net
