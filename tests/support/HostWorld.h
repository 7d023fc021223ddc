// A test World with the scripted host installed, for tests that play the host's part.
#pragma once

#include "engine/Engine.h"
#include "host/HostActivity.h"
#include "host/ScriptedHost.h"
#include "support/TestWorld.h"

namespace testing_support {

class HostWorld : public TestWorld {
  public:
    explicit HostWorld(core::WorldOptions o = TestOptions()) : TestWorld(std::move(o)) {
        host_ = &Install<host::HostActivity, host::ScriptedHost>();
    }
    host::ScriptedHost& Host() { return *host_; }
    // Sends a callback message and lets the frame loop deliver it.
    void Answer(const std::string& receiver, const std::string& method,
                std::optional<std::string> text = {}) {
        host_->Answer(receiver, method, std::move(text));
        Engine().Step(1.0 / 60.0);
    }

  private:
    host::ScriptedHost* host_;
};

}  // namespace testing_support
