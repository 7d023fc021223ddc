// The back key (Escape) on every scene: request the "exit_game" interstitial, open the exit
// popup and keep the awaken red envelope away for a second. Kept here, in one small place,
// until the application manager takes it over.
#pragma once

#include "engine/Node.h"

namespace ui {

class BackKeyWatcher : public eng::Node {
  public:
    BackKeyWatcher() : eng::Node("BackKey") {}
    void Update(double dt) override;

  private:
    eng::Task ClearVedioingLater();
};

}  // namespace ui
