// The receiver of the host's two WeChat answers, "WeChat_AndroidHelps". It holds the answer
// pair of the latest WeChat request and lives for the whole run.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace host {

class WeChat_AndroidHelps {
  public:
    static constexpr const char* kName = "WeChat_AndroidHelps";
    static WeChat_AndroidHelps& Instance();

    std::function<void(const std::string&)> CompleteCallback;
    std::function<void(const std::string&)> FaildCallback;

    void OnMessage(const std::string& method, const std::optional<std::string>& text);
    void OnCompleteCallback(const std::string& text);
    void OnFaildCallback(const std::string& text);
};

}  // namespace host
