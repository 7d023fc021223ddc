// The one way the game talks HTTP to its servers: a GET whose answer is the body as text and a
// POST of a JSON text body. Each request runs as a timed sequence on the frame loop and ends
// with exactly one call of its callback (text, success); an HTTP error status or a network
// error gives (error text, false). One shared instance per World, living for the whole run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Sequence.h"

namespace platform {
class HttpClient;
struct HttpRequest;
}  // namespace platform

namespace net {

class HttpRequester : public eng::SequenceOwner {
  public:
    using Callback = std::function<void(const std::string& text, bool success)>;

    HttpRequester();
    ~HttpRequester() override;

    static HttpRequester& Instance();
    // Makes sure the shared instance exists; later calls do nothing.
    static void AutoInit();

    void GetWWW(const std::string& url, Callback callback);
    void PostWWW(const std::string& url, const std::string& body, Callback callback);

    // Requests not yet completed on the frame loop.
    int Pending() const { return pending_; }

    // How long a request may take before it fails, in seconds (setting "http-timeout").
    double timeoutSeconds = 30;

    // Sends any request; the completion comes back on the frame loop (used for the avatar,
    // which needs its own size limit).
    void Send(platform::HttpRequest request, std::function<void(bool ok, std::string text)> done);

  private:
    struct Flight;
    eng::Task Await(std::shared_ptr<Flight> flight, std::function<void(bool, std::string)> done);
    std::unique_ptr<platform::HttpClient> client_;
    int pending_ = 0;
};

// The game server's base address (setting "server"), always ending in "/"; empty when none
// is configured.
std::string ServerUrl();

}  // namespace net
