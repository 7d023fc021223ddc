// "Popups/ExitPopup", opened by the back key: confirm quits the game, cancel closes it.
#pragma once

#include "ui/Popup.h"

namespace ui {

class ExitPopup : public Popup {
  public:
    ExitPopup();
    void Start() override;
};

}  // namespace ui
