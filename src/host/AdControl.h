// The facade for every rewarded video, interstitial, banner and message ad, and for the few
// host facts the game asks for (project id, A/B flag, user id, revenue figures). Forwards to
// the host bridge; without a host it answers with the simulated off-device results.
#pragma once

#include "engine/Observable.h"

#include <cstdint>
#include <functional>
#include <string>

#include "host/AndroidControl.h"

namespace host {

class AdControl {
  public:
    using Done = std::function<void()>;
    using Answer = std::function<void(const std::string&)>;

    static AdControl& Instance();

    // What the host did, for the layers above to follow; the bridge reaches into none of them.
    // A rewarded video played to its end, with the revenue figure (ecpm) the host reported.
    eng::Event<const std::string&> onRewardedVideoCompleted;
    // An advert or another host screen (the WeChat page) came in front of the game (true) or
    // left it (false): no awaken envelope while one is in front.
    eng::Event<bool> onHostScreen;

    void ShowRwAd(const std::string& placement, Done complete, Done close = {}, Done fail = {});
    void ShowIntAd(const std::string& placement, Done success = {}, Done fail = {});
    void ShowBanner();
    void HideBanner();
    void ShowMessageAd(const std::string& placement, int x = 0, int y = 0, Done success = {}, Done close = {},
                       Done fail = {});
    void HideMessageAd();
    void GetAdIntExtraParams(const std::string& placement, Answer answer);
    void GetAndroidID(Answer answer);
    void GetLevelID(Answer answer);
    void GetAdIntDynamicParams(Answer answer);
    void GetAdIntDynamicParams2(Answer answer);
    std::string GetAppid();
    std::string GetABFlag();
    void MySendEvent(const std::string& level, int kind, int seconds);
    void RYGameTime(int64_t milliseconds);
    void SubmitEvent1To5(int n);

    // The host's agreement page and user page.
    void ShowProtocol();
    void ShowUser();
    // One analytics event to the host, then into the local tally. Only UmengDisMgr calls these.
    void SendEvent(const std::string& key);
    void SendEvent(const std::string& key, const std::string& label);

    // False off-device, where every operation gives its simulated answer.
    static bool OnDevice();
};

}  // namespace host
