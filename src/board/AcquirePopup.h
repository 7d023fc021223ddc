// The grant of an earned prop ("Popups/AcquirePopup"): shows "X1" with the prop's name and
// picture and adds the prop to the player's count when it is set up. Its confirm button
// closes it; the HUD then refreshes the counts and flies the prop's icon to its button.
#pragma once

#include <memory>

#include "board/PropType.h"
#include "ui/Popup.h"

namespace board {

class AcquirePopup : public ui::Popup {
  public:
    AcquirePopup();
    void Start() override;

    void SetBooster(PropType type, int num);
    void OnConfirm();

    PropType type = PropType::Boom;
    std::shared_ptr<eng::Label> txtNum, txtName;
    std::shared_ptr<eng::Sprite> imgProp;
    std::shared_ptr<eng::Button> btnOk;

  private:
    bool closed_ = false;
};

}  // namespace board
