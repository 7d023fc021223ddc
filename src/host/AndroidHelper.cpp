/*
 * Routes the host's messages by method name. The registrar hands them to OnMessage, which picks a
 * handler; that handler fires a bridge slot, runs the rewarded completion steps or, for a closed
 * interstitial, reports that the host screen has gone.
 */
#include "host/AndroidHelper.h"

#include "host/AdControl.h"

#include "core/World.h"
#include "engine/Log.h"
#include "host/AndroidControl.h"
#include "host/HostActivity.h"

namespace host {
namespace {
const detail::ReceiverRegistrar kReceiver(AndroidHelper::kName, [](const std::string& method,
                                                                   const std::optional<std::string>& text) {
    // The instance is looked up for each message, so the one in the current World receives it.
    AndroidHelper::Instance().OnMessage(method, text);
});

// Fires a slot through a copy, so a callback that issues the next request may refill it.
template <class Fn, class... A>
void Fire(const Fn& slot, A&&... args) {
    // An unfilled slot tests false and is skipped; calling an empty std::function would throw.
    if (auto cb = slot) cb(std::forward<A>(args)...);
}
}  // namespace

AndroidHelper& AndroidHelper::Instance() {
    return core::World::Current().Get<AndroidHelper>();
}

void AndroidHelper::OnMessage(const std::string& method, const std::optional<std::string>& text) {
    const std::string t = text.value_or(std::string());
    if (method == "AdCompleteCallback") return AdCompleteCallback(t);
    if (method == "AdCloseCallback") return AdCloseCallback();
    if (method == "AdErrorCallback") return AdErrorCallback();
    if (method == "AdIntCompleteCallback") return AdIntCompleteCallback();
    if (method == "AdIntCloseCallback") return AdIntCloseCallback();
    // The message name begins with IntAd but the slot's with AdInt. The comparison is exact, so
    // the two spellings must not be unified on this side alone.
    if (method == "IntAdExtraParamsCallback") return IntAdExtraParamsCallback(t);
    if (method == "DynamicInfoCallback") return DynamicInfoCallback(t);
    eng::log::Info("AndroidHelper: callback {} not used", method);
}

void AndroidHelper::AdCompleteCallback(const std::string& ecpm) {
    AndroidControl::Instance().RunRewardedCompletion(ecpm);
}
void AndroidHelper::AdCloseCallback() {
    Fire(AndroidControl::Instance().AdCloseCallback);
}
void AndroidHelper::AdErrorCallback() {
    // The slot is shared, so the error reaches the latest request that filled it, rewarded video
    // or interstitial.
    Fire(AndroidControl::Instance().AdErrorCallback);
}
void AndroidHelper::AdIntCompleteCallback() {
    Fire(AndroidControl::Instance().AdIntCompleteCallback);
}
void AndroidHelper::AdIntCloseCallback() {
    AdControl::Instance().onHostScreen(false);
}
void AndroidHelper::IntAdExtraParamsCallback(const std::string& text) {
    Fire(AndroidControl::Instance().AdIntExtraParamsCallback, text);
}
void AndroidHelper::DynamicInfoCallback(const std::string& text) {
    Fire(AndroidControl::Instance().DynamicInfoCallback, text);
}

}  // namespace host
