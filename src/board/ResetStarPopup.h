// The reshuffle offer ("Popups/ResetStarPopup"), shown at most once per level when few
// tiles are left and the goal is not reached yet: its button spends one Reset prop on the
// board at once. Opened by GameScene::UpdateHint; closes itself.
#pragma once

#include <memory>

#include "ui/Popup.h"

namespace board {

class ResetStarPopup : public ui::Popup {
  public:
    ResetStarPopup();
    void Start() override;

    void OnReset();
    void OnClose();

    std::shared_ptr<eng::Sprite> light;
    std::shared_ptr<eng::Button> btnReset, btnClose;

  private:
    bool done_ = false;
};

}  // namespace board
