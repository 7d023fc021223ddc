// The offer to earn a prop the player does not hold ("Popups/AcquirePropPopup"): the prop's
// name, picture and one line, with a button that plays the prop's rewarded video. Opened by
// the HUD's prop buttons; a completed video opens "Popups/AcquirePopup", which grants it.
#pragma once

#include <memory>

#include "board/PropType.h"
#include "ui/Popup.h"

namespace board {

class AcquirePropPopup : public ui::Popup {
  public:
    AcquirePropPopup();
    void Start() override;

    void Open(PropType type);
    void OnVideo();
    void OnClose();

    PropType type = PropType::Boom;
    std::shared_ptr<eng::Label> txtName, txtDesc;
    std::shared_ptr<eng::Sprite> imgProp;
    std::shared_ptr<eng::Button> btnVideo, btnClose;

  private:
    bool done_ = false;
};

}  // namespace board
