// Performs the host calls of the ad bridge and keeps one callback slot per kind of answer.
// A slot holds its callback until a later request replaces it: firing does not empty it, so
// a late or repeated answer reaches whoever filled the slot last. AdControl is its only user;
// AndroidHelper, the receiver of the host's messages, fires the slots.
#pragma once

#include <functional>
#include <string>

#include "host/HostActivity.h"

namespace host {

class AndroidControl {
  public:
    using Done = std::function<void()>;
    using Answer = std::function<void(const std::string&)>;

    static AndroidControl& Instance();

    // ---- callback slots ----
    Done AdCompleteCallback;
    Done AdCloseCallback;
    Done AdErrorCallback;  // shared by rewarded videos and interstitials
    Done AdIntCompleteCallback;
    Answer AdIntExtraParamsCallback;  // interstitial schedule, user id and level id
    Answer DynamicInfoCallback;

    // ---- requests (fill their slots, then call the host) ----
    void ShowRwAd(const std::string& placement, Done complete, Done close, Done fail);
    void ShowIntAd(const std::string& placement, Done success, Done fail);
    void GetAdIntExtraParams(const std::string& placement, Answer answer);
    void GetAndroidID(Answer answer);
    void GetLevelID(Answer answer);
    void GetAdIntDynamicParams(Answer answer);
    void GetAdIntDynamicParams2(Answer answer);

    // Calls a host method; an empty placement key is sent as a call without arguments.
    std::string Call(const std::string& method, HostArgs args = {});
    std::string CallWithPlacement(const std::string& method, const std::string& placement,
                                  HostArgs more = {});

    // The steps after a completed rewarded video, with that video's revenue figure: clear
    // isVedioing, add video experience, update the server tuning, then fire the slot.
    void RunRewardedCompletion(const std::string& ecpm);
};

}  // namespace host
