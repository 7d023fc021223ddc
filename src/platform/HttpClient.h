// HTTP over libcurl for the game's few requests (server time, tuning, remote switch, avatar).
// Requests run on one worker thread that drives a curl multi handle, so any number may be in
// flight without blocking the frame loop. Completions are called on that worker thread; the
// game's HttpRequester hands them to the frame loop.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
    double timeoutSeconds = 30;
    size_t maxBytes = 8u << 20;  // a larger answer fails instead of filling memory
    bool followRedirects = false;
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

    // Only http and https addresses are fetched; anything else fails at once (still through
    // `done`, on the worker thread).
    void Send(HttpRequest request, Done done);

    size_t InFlight() const;

    struct Pending;  // one request on the worker thread

  private:
    void Run();

    mutable std::mutex mutex_;
    std::deque<std::unique_ptr<Pending>> queue_;
    size_t inFlight_ = 0;
    bool stop_ = false;
    void* multi_ = nullptr;
    std::thread worker_;
};

// "HTTP/1.1 404 Not Found"
std::string HttpStatusText(long status);

}  // namespace platform
