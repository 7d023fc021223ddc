/*
 * Receives the host's WeChat answers by method name and passes each one to whichever callback is
 * stored at that moment.
 */
#include "host/WeChat_AndroidHelps.h"

#include "core/World.h"
#include "engine/Log.h"
#include "host/HostActivity.h"

namespace host {
namespace {
const detail::ReceiverRegistrar kReceiver(WeChat_AndroidHelps::kName,
                                          [](const std::string& method,
                                             const std::optional<std::string>& text) {
                                              WeChat_AndroidHelps::Instance().OnMessage(method, text);
                                          });
}  // namespace

WeChat_AndroidHelps& WeChat_AndroidHelps::Instance() {
    return core::World::Current().Get<WeChat_AndroidHelps>();
}

void WeChat_AndroidHelps::OnMessage(const std::string& method, const std::optional<std::string>& text) {
    // A message without text reaches the callback as an empty string, so callbacks need no case of
    // their own for a missing text.
    if (method == "OnCompleteCallback") return OnCompleteCallback(text.value_or(""));
    if (method == "OnFaildCallback") return OnFaildCallback(text.value_or(""));
    eng::log::Info("WeChat_AndroidHelps: callback {} not used", method);
}

void WeChat_AndroidHelps::OnCompleteCallback(const std::string& text) {
    eng::log::Info("安卓回调:{}", text);
    // The callback runs from a copy, because it may itself start a WeChat request, which replaces
    // the stored function while it is still running.
    if (auto cb = CompleteCallback) cb(text);
}

void WeChat_AndroidHelps::OnFaildCallback(const std::string& text) {
    eng::log::Info("安卓回调:{}", text);
    if (auto cb = FaildCallback) cb(text);
}

}  // namespace host
