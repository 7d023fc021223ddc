// The facade for every rewarded video, interstitial, banner and message ad, and for the few
// host facts the game asks for (project id, A/B flag, user id, revenue figures). Forwards to
// the host bridge; without a host it answers with the simulated off-device results.
#pragma once

#include "engine/Observable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Sequence.h"
#include "host/AndroidControl.h"

namespace host {

// How a rewarded video ended.
enum class VideoResult { completed, closed, failed };

// One rewarded-video request that a timed sequence waits for. The request goes out when the
// object is made; keep it as a named local of the coroutine and await it:
//
//   host::RewardedVideo video("win_qt_video");
//   if (co_await video == host::VideoResult::completed) ...
//
// A sequence that stops before the host answers (its dialog or scene went away) is simply not
// resumed: the answer then changes nothing. As with every rewarded video, a later request takes
// the host's answer over, and this one stays unanswered.
class RewardedVideo {
  public:
    explicit RewardedVideo(std::string_view placement);
    RewardedVideo(const RewardedVideo&) = delete;
    RewardedVideo& operator=(const RewardedVideo&) = delete;

    bool Answered() const { return state_->answered.Fired(); }
    VideoResult Result() const { return state_->result; }

    struct Awaiter {
        eng::Signal::Awaiter wait;
        const VideoResult* result;
        bool await_ready() const noexcept { return wait.await_ready(); }
        void await_suspend(std::coroutine_handle<> h) { wait.await_suspend(h); }
        VideoResult await_resume() const noexcept { return *result; }
    };
    Awaiter operator co_await() { return {state_->answered.operator co_await(), &state_->result}; }

  private:
    struct State {
        eng::Signal answered;
        VideoResult result = VideoResult::failed;
    };
    std::shared_ptr<State> state_;
};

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
    // For a timed sequence, RewardedVideo (above) makes this request and can be awaited.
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
