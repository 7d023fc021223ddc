// The host application as `redtile sim` plays it once a script asks for it ("host"): every
// call is recorded, rewarded videos answer as the script says (complete with a revenue figure,
// close early, fail, or never), interstitials close at once, and each placement's interstitial
// schedule answers with the text the script gave it. Answers arrive as callback messages on
// the next frame, as on a phone. Until then the runner plays off-device.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/HostActivity.h"

namespace app {

class SimHost : public host::HostActivity {
  public:
    // Off-device (the bridges' simulated answers) until the first "host" command.
    bool scripted = false;
    bool Connected() const override { return scripted; }
    std::string Call(const std::string& method, const host::HostArgs& args) override;

    // "complete", "close", "fail" or "none"; the next videos answer this way.
    std::string rewarded = "complete";
    // Answers queued for the next videos, oldest first; the standing mode answers after them.
    std::vector<std::string> rewardedQueue;
    std::string ecpm = "10";
    // The host's own tallies of completed rewarded videos (lifetime, today), answered by the
    // dynamic figures as a phone counts them; until a script sets them the off-device figures
    // answer (200 videos), which pins the video damping at its last step.
    struct VideoTally {
        int all = 0;
        int today = 0;
    };
    std::optional<VideoTally> videos;
    // "close": interstitials close at once; "none": they stay in front (no close message).
    std::string interstitial = "close";
    // Interstitial schedule per placement ("GetExtraParams"); placements without one get "".
    std::map<std::string, std::string> schedule;

    // WeChat: logins succeed with the simulated user, the login check answers "1", and each
    // withdrawal is answered with the next queued text, else the standing one: "1" pays (the
    // success message), "none" never answers, any other text is the server's refusal text.
    std::string withdraw = "1";
    std::vector<std::string> withdrawQueue;
    // The withdrawal history the host answers: the script's entries when it gave some, else one
    // entry per withdrawal it accepted ("waKey", "fee", "updatedAt", "status").
    std::optional<nlohmann::json> history;
    // The history request is never answered (the script delivers an answer itself, if any).
    bool historySilent = false;
    nlohmann::json accepted = nlohmann::json::array();

    struct Entry {
        std::string method;
        std::string args;
    };
    std::vector<Entry> calls;
    // Calls since the previous take, for the runner's state.
    std::vector<Entry> TakeCalls();
    int Count(const std::string& method, const std::string& args = {}) const;

  private:
    void AnswerWithdrawal(const std::string& key);
    size_t taken_ = 0;
};

}  // namespace app
