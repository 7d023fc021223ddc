// The goal banner at every level start ("Popups/LevelGoalsPopup"): the level and its target
// slide in one after the other; then the banner hands over to the classic scene, which drops
// the tiles in, and closes itself. Opened without darkening by the level set-up.
#pragma once

#include <memory>

#include "ui/Popup.h"

namespace board {

class LevelGoalsPopup : public ui::Popup {
  public:
    LevelGoalsPopup();
    void Start() override;
    // The level number and its goal figure ("关卡目标{0}").
    void OnOpen(int level, int goal);

    std::shared_ptr<eng::Label> txtLevel, scoreGoalAmountText;

    // The banner closes itself when it has slid through.
    bool AutoplayAction(const ui::AutoplayChoice&) override { return false; }

  private:
    eng::Task Slide();
};

}  // namespace board
