// The drawn frame the daily dialogs share (task list, sign-in, wheel, lucky box): a cream card
// with a coloured title bar and a close button in its corner, in canvas units of the 1080 x 1920
// reference.
#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"

namespace features {

// Frames `popup` (its size becomes `size`) and answers the close button, named "btnClose".
std::shared_ptr<eng::Button> AddFeatureFrame(eng::Node& popup, eng::Vec2 size, const std::string& title,
                                             eng::Color accent);
// Turns the texts and pictures on a button's face grey while it takes no presses, white again after.
void SetButtonEnabled(eng::Button& button, bool enabled);

}  // namespace features
