// What the daily dialogs share (task list, sign-in, wheel, lucky box): the drawn frame, a cream
// card with a coloured title bar and a close button in its corner, in canvas units of the
// 1080 x 1920 reference; the claim dialogs' widgets they are drawn with; the analytics they count.
#pragma once

#include <memory>
#include <string>

#include "economy/ClaimDialogParts.h"
#include "engine/Node.h"
#include "host/UmengDisMgr.h"

namespace features {

using economy::AddButton;
using economy::AddLabel;
using economy::AddPanel;

inline host::UmengDisMgr& Umeng() {
    return host::UmengDisMgr::Instance();
}

// Frames `popup` (its size becomes `size`) and answers the close button, named "btnClose".
std::shared_ptr<eng::Button> AddFeatureFrame(eng::Node& popup, eng::Vec2 size, const std::string& title,
                                             eng::Color accent);
// Turns the texts and pictures on a button's face grey while it takes no presses, white again after.
void SetButtonEnabled(eng::Button& button, bool enabled);

}  // namespace features
