// The start-up request for the server tuning records: builds the compact request body from
// the project id, posts it to the game server's root path and stores the answer's records in
// the configuration manager. Used once per run by the loading scene; holds no state.
#pragma once

#include <optional>
#include <string>

namespace app {

class ServerConfigRequest {
  public:
    // {"actionId":91004,"biz":{"projectId":N}} with the id as a JSON number; nothing when the
    // id is not a plain decimal number (it is spliced in unquoted, so anything else could
    // change the shape of the request).
    static std::optional<std::string> Body(const std::string& projectId);

    // Posts the request unless the id is at most one character long (no project id) or not a
    // number. Answers whether a request left.
    static bool Send(const std::string& url, const std::string& projectId);

    // Reads one answer, whatever the transport's success flag said: only a JSON object with
    // "success" true and a "biz" list of records replaces the server records. Answers whether
    // they were replaced.
    static bool HandleAnswer(const std::string& text);
};

}  // namespace app
