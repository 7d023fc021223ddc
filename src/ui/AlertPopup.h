// "Popups/AlertPopup": a title, a short text and an OK button that closes it.
#pragma once

#include <string>

#include "ui/Popup.h"

namespace ui {

class AlertPopup : public Popup {
  public:
    AlertPopup();
    void Start() override;
    void SetAlert(const std::string& title, const std::string& text);
};

}  // namespace ui
