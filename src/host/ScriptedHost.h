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
    std::vector<HostCall> calls_;
    size_t taken_ = 0;
};

}  // namespace host
