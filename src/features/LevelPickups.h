// The bonus pickups of the classic level screen, put on its canvas once the board is laid out:
// the bubble envelope and the flying box share the band between the top of the board and the
// top of the screen, drawn under the HUD, so they never hide a tile or a button.
#pragma once

#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Node.h"

namespace features {

class BubbleRed;
class FlyBox;

// The pickups move at a third of the display's rate: smooth enough for a slow drift, and the
// level screen rests between their steps. Twenty, like the other slow looks of the level (the
// turning star, the hint's ten): rates that divide each other step on the same frames, so the
// idle level wakes twenty times a second for all of them, not forty.
inline constexpr double kPickupTicksPerSecond = 20;

struct LevelPickups {
    std::shared_ptr<eng::Node> root;
    std::shared_ptr<BubbleRed> bubble;
    std::shared_ptr<FlyBox> box;
};

// `band`: the strip from the board's top edge to the screen's, in canvas units; `order`: the drawing order on
// the canvas (under the HUD). Both pickups start moving at once.
LevelPickups AddLevelPickups(eng::Node& canvas, eng::Rect band, int order);

// What follows every pickup's claim, paid or not: the pickup's interstitial when the schedule
// has one due ("bubble_hb_half", "box_hb_half"), and the player has had a red envelope.
void PickupClaimClosed(const char* halfKey);

}  // namespace features
