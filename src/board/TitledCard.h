// The card the level screen's own dialogs are drawn on (the piggy bank, the best records, the
// failed level): cream, with a coloured outline and a title bar across its top, in canvas units
// of the 1080 x 1920 reference. They are drawn with the claim dialogs' widgets.
#pragma once

#include <memory>
#include <string>

#include "economy/ClaimDialogParts.h"
#include "engine/Node.h"

namespace board {

using economy::AddButton;
using economy::AddCloseButton;
using economy::AddLabel;
using economy::AddPanel;

struct TitledCard {
    std::shared_ptr<eng::Sprite> bg, titleBar;
    std::shared_ptr<eng::Label> title;
};

// Sizes `dialog` to `size` and draws the card on it, the title bar 90 units under its top edge.
TitledCard AddTitledCard(eng::Node& dialog, eng::Vec2 size, const std::string& title, eng::Color outline,
                         eng::Color bar);

}  // namespace board
