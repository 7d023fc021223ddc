// The scene message ("Popups/ShowText"): one short line that rises and vanishes. Several may be
// on screen at once; each lives 2.5 s from the moment it was shown.
#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"

namespace ui {

class ShowText : public eng::Node {
  public:
    ShowText();

    std::shared_ptr<eng::Sprite> background;
    std::shared_ptr<eng::Label> text;

    void SetText(const std::string& message);
    // 150 units up in 1 s, then hidden.
    void StartAnimation();
};

}  // namespace ui
