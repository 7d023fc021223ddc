// "Popups/HelpPopup", opened by the settings' help button: how to play, and the rules of the
// red envelopes and withdrawals, in a few lines under three headings.
#pragma once

#include <string>
#include <vector>

#include "ui/Popup.h"

namespace ui {

struct HelpSection {
    std::string heading;
    std::vector<std::string> lines;
};

// The help's texts, in the order they are shown.
const std::vector<HelpSection>& HelpSections();

class HelpPopup : public Popup {
  public:
    HelpPopup();
    void Start() override;
};

}  // namespace ui
