/*
 * Sends ad requests and host queries down one of two paths, chosen by OnDevice at the time of the
 * call: to the bridge, or to a simulated result or nothing at all. Callbacks are parked in the
 * bridge's slots, some of them shared, so a newer request can take over an older one's answer.
 * RewardedVideo sits on top of ShowRwAd and turns its three callbacks into one awaited result.
 */
#include "host/AdControl.h"

#include <mutex>

#include "core/Options.h"
#include "core/World.h"
#include "host/HostActivity.h"
#include "host/UMCheck.h"

REDTILE_OPTION("project-id", "ID", "10001",
               "project id the game reports off-device (sent with the configuration request)");

namespace host {
namespace {
AndroidControl& Bridge() {
    return AndroidControl::Instance();
}
void SetVedioing(bool on) {
    AdControl::Instance().onHostScreen(on);
}
// What the off-device dynamic figures answer: ecpm, lifetime value, videos, rate.
constexpr const char* kOffDeviceDynamicInfo = "100:10:200:1";
}  // namespace

AdControl& AdControl::Instance() {
    // The mutex guards the lookup and is released on return, so handlers run by a caller may ask
    // for the instance again.
    static std::mutex creation;
    std::lock_guard lock(creation);
    return core::World::Current().Get<AdControl>();
}

bool AdControl::OnDevice() {
    return HostActivity::Instance().Connected();
}

void AdControl::ShowRwAd(const std::string& placement, Done complete, Done close, Done fail) {
    if (!OnDevice()) {
        auto& b = Bridge();
        b.AdCompleteCallback = std::move(complete);
        b.AdCloseCallback = std::move(close);
        b.AdErrorCallback = std::move(fail);
        // Runs the whole completion before returning, so complete is called inside ShowRwAd; close
        // and fail stay in their slots unfired.
        b.RunRewardedCompletion("10");
    } else {
        Bridge().ShowRwAd(placement, std::move(complete), std::move(close), std::move(fail));
    }
    // After the request, even off-device where the completion already cleared it: the
    // simulated video leaves the flag set, as a real one does until it closes.
    SetVedioing(true);
}

RewardedVideo::RewardedVideo(std::string_view placement) : state_(std::make_shared<State>()) {
    std::weak_ptr<State> weak = state_;
    // The callbacks hold the state weakly, since the bridge's slots can keep them after the video
    // object is gone; a late answer then finds nothing. The first answer wins: a closed that
    // follows completed is ignored.
    auto answer = [weak](VideoResult r) {
        return [weak, r] {
            auto s = weak.lock();
            if (!s || s->answered.Fired()) return;
            s->result = r;
            s->answered.Fire();
        };
    };
    // Off-device this fires the completed answer before the constructor ends, so state_ has to
    // exist already.
    AdControl::Instance().ShowRwAd(std::string(placement), answer(VideoResult::completed),
                                   answer(VideoResult::closed), answer(VideoResult::failed));
}

void AdControl::ShowIntAd(const std::string& placement, Done success, Done fail) {
    if (!OnDevice()) {
        if (success) success();
    } else {
        Bridge().ShowIntAd(placement, std::move(success), std::move(fail));
    }
    SetVedioing(true);
}

void AdControl::ShowBanner() {
    if (!OnDevice()) return;
    Bridge().Call("showBanner");
    Bridge().Call("hideMessageAd");
}

void AdControl::HideBanner() {
    if (OnDevice()) Bridge().Call("hideBanner");
}

void AdControl::ShowMessageAd(const std::string& placement, int x, int y, Done, Done, Done) {
    // The host keeps no callbacks for message ads; the callers' ones are dropped on purpose.
    if (!OnDevice()) return;
    // An empty placement makes CallWithPlacement send no arguments, so x and y are left out too.
    // Hiding the banner mirrors ShowBanner, which hides the message ad.
    Bridge().CallWithPlacement("showMessageAd", placement, {int32_t(x), int32_t(y)});
    Bridge().Call("hideBanner");
}

void AdControl::HideMessageAd() {
    if (OnDevice()) Bridge().Call("hideMessageAd");
}

void AdControl::ShowProtocol() {
    if (OnDevice()) Bridge().Call("showProtocol");
}

void AdControl::ShowUser() {
    if (OnDevice()) Bridge().Call("showUser");
}

void AdControl::GetAdIntExtraParams(const std::string& placement, Answer answer) {
    // Off-device the answer is not called. On the host path this request, GetAndroidID and
    // GetLevelID fill the same slot, so a second one sent before the first is answered replaces
    // its callback.
    if (OnDevice()) Bridge().GetAdIntExtraParams(placement, std::move(answer));
}

void AdControl::GetAndroidID(Answer answer) {
    if (OnDevice()) Bridge().GetAndroidID(std::move(answer));
}

void AdControl::GetLevelID(Answer answer) {
    if (OnDevice()) Bridge().GetLevelID(std::move(answer));
}

void AdControl::GetAdIntDynamicParams(Answer answer) {
    if (!OnDevice()) {
        // Answers before returning, unlike the host path, where the callback sits in a slot shared
        // with GetAdIntDynamicParams2.
        if (answer) answer(kOffDeviceDynamicInfo);
        return;
    }
    Bridge().GetAdIntDynamicParams(std::move(answer));
}

void AdControl::GetAdIntDynamicParams2(Answer answer) {
    if (!OnDevice()) {
        if (answer) answer(kOffDeviceDynamicInfo);
        return;
    }
    Bridge().GetAdIntDynamicParams2(std::move(answer));
}

std::string AdControl::GetAppid() {
    if (!OnDevice()) return core::World::Current().Options().Setting("project-id", "10001");
    return Bridge().Call("GetAppid");
}

std::string AdControl::GetABFlag() {
    if (!OnDevice()) return "B";
    return Bridge().Call("GetABFlag");
}

void AdControl::MySendEvent(const std::string& level, int kind, int seconds) {
    if (OnDevice()) Bridge().Call("myOnEvent", {level, int32_t(kind), int32_t(seconds)});
}

void AdControl::RYGameTime(int64_t milliseconds) {
    if (OnDevice()) Bridge().Call("ryGameTime", {milliseconds});
}

void AdControl::SubmitEvent1To5(int n) {
    if (OnDevice()) Bridge().Call("submitEvent1To5", {int32_t(n)});
}

void AdControl::SendEvent(const std::string& key) {
    if (OnDevice()) Bridge().Call("umengOnEvent", {key});
    // The tally is kept off-device too, since only the host call depends on OnDevice.
    UMCheck::Instance().SaveUmeng(key);
}

void AdControl::SendEvent(const std::string& key, const std::string& label) {
    if (OnDevice()) Bridge().Call("umengOnEvent", {key, label});
    UMCheck::Instance().SaveUmeng(key, label);
}

}  // namespace host
