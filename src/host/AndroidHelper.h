// The receiver of the host's ad callback messages. It lives for the whole run and hands each
// message to the matching slot of AndroidControl; messages whose slot is empty, and callback
// names the game does not use, do nothing.
#pragma once

#include <optional>
#include <string>

namespace host {

class AndroidHelper {
  public:
    static constexpr const char* kName = "AndroidHelper";
    static AndroidHelper& Instance();

    void OnMessage(const std::string& method, const std::optional<std::string>& text);

    void AdCompleteCallback(const std::string& ecpm);
    void AdCloseCallback();
    void AdErrorCallback();
    void AdIntCompleteCallback();
    void AdIntCloseCallback();
    void IntAdExtraParamsCallback(const std::string& text);
    void DynamicInfoCallback(const std::string& text);
};

}  // namespace host
