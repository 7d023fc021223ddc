// The level screen's own dialogs (the piggy bank, the best records, the failed level) are drawn
// with the claim dialogs' widgets, on a titled card of their own look.
#pragma once

#include <string>

#include "economy/ClaimDialogParts.h"
#include "engine/Node.h"

namespace board {

using economy::AddButton;
using economy::AddCloseButton;
using economy::AddLabel;
using economy::AddPanel;
using economy::TitledCard;

// Sizes `dialog` to `size` and draws its card, the title bar 90 units under its top edge.
inline TitledCard AddTitledCard(eng::Node& dialog, eng::Vec2 size, const std::string& title,
                                eng::Color outline, eng::Color bar) {
    return economy::AddTitledCard(dialog, size, title, {0.07f, outline, bar, 130, 90, 64, 160});
}

}  // namespace board
