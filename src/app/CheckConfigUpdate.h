// The start-up content check: asks the remote content system whether the "Config" content
// has something to download, downloads it with its progress in the log, then makes sure the
// configuration manager exists. One shared instance per World, so the check outlives the
// loading scene that starts it.
#pragma once

#include "engine/Sequence.h"

namespace app {

class CheckConfigUpdate : public eng::SequenceOwner {
  public:
    static CheckConfigUpdate& Instance();

    // Starts the check unless it is running.
    void Run();
    bool Finished() const { return finished_; }

  private:
    eng::Task Check();
    bool running_ = false;
    bool finished_ = false;
};

}  // namespace app
