// A small dialog offering the new-user ladder ("Popups/NewManEnterUI"): its one button opens
// "Popups/NewManPopup" and puts itself away.
#pragma once

#include <memory>

#include "ui/Popup.h"

namespace economy {

class NewManEnterUI : public ui::Popup {
  public:
    NewManEnterUI();
    void Start() override;

  private:
    std::shared_ptr<eng::Button> btnGo_;
};

}  // namespace economy
