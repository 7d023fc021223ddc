// The host application as `redtile sim` plays it once a script asks for it ("host"): every
// call is recorded, rewarded videos answer as the script says (complete with a revenue figure,
// close early, fail, or never), interstitials close at once, and each placement's interstitial
// schedule answers with the text the script gave it. Answers arrive as callback messages on
// the next frame, as on a phone. Until then the runner plays off-device.
#pragma once

#include <map>
#include <string>
#include <vector>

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
    // "close": interstitials close at once; "none": they stay in front (no close message).
    std::string interstitial = "close";
    // Interstitial schedule per placement ("GetExtraParams"); placements without one get "".
    std::map<std::string, std::string> schedule;

    struct Entry {
        std::string method;
        std::string args;
    };
    std::vector<Entry> calls;
    // Calls since the previous take, for the runner's state.
    std::vector<Entry> TakeCalls();
    int Count(const std::string& method, const std::string& args = {}) const;

  private:
    size_t taken_ = 0;
};

}  // namespace app
