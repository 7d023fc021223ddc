// The three board props and the facts about them that several screens show: the name and
// the colour of the prop's picture. Counts live in the player record (PropBooms, PropColors,
// PropResetss); the scene applies the props (GameScene::OnProp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace ui {
class PopupArgs;
}

namespace board {

enum class PropType { Boom = 0, Reset = 1, Color = 2 };

struct PropInfo {
    const char* name;         // shown on the earn dialogs
    const char* description;  // the earn dialog's one line
    const char* placement;    // the rewarded video that earns one
    eng::Color color;         // the prop's colour (its button)
    const char* picture;      // its icon (ui/Pictures.h)
};

const PropInfo& Info(PropType type);
// "Boom", "Reset", "Color" (the runner's names).
const char* PropKey(PropType type);
// The prop of a runner name ("Boom", "Reset", "Color"); nothing for any other text.
std::optional<PropType> PropFromKey(std::string_view key);
// The prop named by the "type" field of a popup's opening arguments.
PropType PropArg(const ui::PopupArgs& args);

// The player's count of the prop, and adding to it (negative to spend).
int PropCount(PropType type);
void AddProp(PropType type, int delta);

}  // namespace board
