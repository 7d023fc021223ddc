// Plain HTTP for the game's few requests (server time, tuning, remote switch, avatar), over
// Boost.Beast, which is headers only: the game loads no TLS or transfer library for them. All
// requests share one worker thread, started with the first request, so any number may be in
// flight without blocking the frame loop. Completions are called on that worker thread; the
// game's HttpRequester hands them to the frame loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
    double timeoutSeconds = 30;        // for the whole request, from sending to the last byte
    size_t maxBytes = 8u << 20;        // a larger answer fails instead of filling memory
    bool followRedirects = false;      // at most 3, to http addresses only
};

struct HttpResponse {
    bool ok = false;    // transport succeeded and the status is below 400
    long status = 0;    // 0 when no answer arrived
    std::string body;   // the answer's body (also for error statuses)
    std::string error;  // what went wrong, when !ok
};

class HttpClient {
  public:
    using Done = std::function<void(HttpResponse)>;

    HttpClient();
    ~HttpClient();  // cancels what is still in flight; their completions are not called
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Only http addresses are fetched; anything else (https included: the game's servers
    // speak plain HTTP) fails at once, still through `done` on the worker thread.
    void Send(HttpRequest request, Done done);

    size_t InFlight() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// "HTTP/1.1 404 Not Found"
std::string HttpStatusText(long status);

// An http address split for a request; `error` says why an address is not fetched.
struct HttpTarget {
    std::string host;  // without the brackets of an IPv6 literal
    std::string port = "80";
    std::string target = "/";  // path and query
    std::string error;
};
HttpTarget ParseHttpUrl(const std::string& url);

}  // namespace platform
