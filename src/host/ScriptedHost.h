// A host activity for tests and `redtile sim`: it records every call in order and answers
// only when told to, so a test can play the host's part step by step (answer late, answer
// twice, answer the wrong request). Methods answered at once return a configured text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/HostActivity.h"

namespace host {

struct HostCall {
    std::string method;
    HostArgs args;
};

class ScriptedHost : public HostActivity {
  public:
    ScriptedHost();

    bool Connected() const override { return true; }
    std::string Call(const std::string& method, const HostArgs& args) override;

    // What a method answers at once ("GetAppid", "GetABFlag"); unknown methods answer "".
    std::map<std::string, std::string> returns;

    // Answers the host gives by itself, for runs that only care about the outcome (the
    // runner). Off by default: a test answers each request itself.
    struct AutoAnswers {
        bool enabled = false;
        std::string rewarded = "complete";      // complete | close | fail | none
        std::vector<std::string> rewardedNext;  // modes for the next videos, then `rewarded`
        std::string ecpm = "10";
        bool interstitials = true;                    // complete, then close
        std::string dynamicInfo = "100:10:200:1";     // "" answers nothing
        std::map<std::string, std::string> schedule;  // placement -> GetExtraParams answer
        std::string androidId = "sim-user-1";
        std::string levelId = "1";
    } autoAnswers;

    // Every call so far, oldest first.
    const std::vector<HostCall>& Calls() const { return calls_; }
    // The calls since the previous Take.
    std::vector<HostCall> TakeCalls();
    // Calls of one method so far.
    std::vector<HostCall> CallsOf(const std::string& method) const;
    void ClearCalls();

    // Sends a callback message as the host would: queued onto the frame loop.
    void Answer(const std::string& receiver, const std::string& method, std::optional<std::string> text = {});

  private:
    void AutoAnswer(const std::string& method, const HostArgs& args);
    std::vector<HostCall> calls_;
    size_t taken_ = 0;
};

}  // namespace host
