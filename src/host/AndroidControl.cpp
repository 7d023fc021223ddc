#include "host/AndroidControl.h"

#include "host/AdControl.h"

#include <mutex>

#include "core/World.h"
#include "util/CrashPoint.h"

namespace host {

AndroidControl& AndroidControl::Instance() {
    // Creation is the one place the bridge takes a lock: the host may reach the bridge from
    // its own thread before the frame loop did.
    static std::mutex creation;
    std::lock_guard lock(creation);
    return core::World::Current().Get<AndroidControl>();
}

std::string AndroidControl::Call(const std::string& method, HostArgs args) {
    return HostActivity::Instance().Call(method, args);
}

std::string AndroidControl::CallWithPlacement(const std::string& method, const std::string& placement,
                                              HostArgs more) {
    if (placement.empty()) return Call(method);
    HostArgs args{placement};
    for (auto& a : more) args.push_back(std::move(a));
    return Call(method, std::move(args));
}

void AndroidControl::ShowRwAd(const std::string& placement, Done complete, Done close, Done fail) {
    AdCompleteCallback = std::move(complete);
    AdCloseCallback = std::move(close);
    AdErrorCallback = std::move(fail);
    CallWithPlacement("showRwAd", placement);
}

void AndroidControl::ShowIntAd(const std::string& placement, Done success, Done fail) {
    AdIntCompleteCallback = std::move(success);
    AdErrorCallback = std::move(fail);
    CallWithPlacement("showIntAd", placement);
}

void AndroidControl::GetAdIntExtraParams(const std::string& placement, Answer answer) {
    AdIntExtraParamsCallback = std::move(answer);
    CallWithPlacement("GetExtraParams", placement);
}

void AndroidControl::GetAndroidID(Answer answer) {
    AdErrorCallback = nullptr;
    AdIntExtraParamsCallback = std::move(answer);
    Call("GetAndroidId");
}

void AndroidControl::GetLevelID(Answer answer) {
    AdErrorCallback = nullptr;
    AdIntExtraParamsCallback = std::move(answer);
    Call("GetLevelId");
}

void AndroidControl::GetAdIntDynamicParams(Answer answer) {
    DynamicInfoCallback = std::move(answer);
    Call("GetDynamicInfo");
}

void AndroidControl::GetAdIntDynamicParams2(Answer answer) {
    DynamicInfoCallback = std::move(answer);
    Call("GetDynamicInfo2");
}

void AndroidControl::RunRewardedCompletion(const std::string& ecpm) {
    util::CrashPoint("video.completed");
    // The player record and the tuning follow the announcement (video experience, isVedioing
    // off, the revenue figure's tuning row) before the placement's own completion runs.
    AdControl::Instance().onRewardedVideoCompleted(ecpm);
    // A copy: the callback may start the next video, which refills the slot.
    if (auto cb = AdCompleteCallback) cb();
    util::CrashPoint("video.credited");
}

}  // namespace host
