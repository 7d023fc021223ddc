// The game's colours, in one place so the HUD, the dialogs and the red envelopes agree.
// A file names the ones it uses (`using ui::palette::kGold;`) or takes the whole palette.
#pragma once

#include "engine/Math.h"

namespace ui::palette {

inline constexpr eng::Color kEnvelopeRed = eng::Color::Hex(0xd8362b);      // a red envelope's face
inline constexpr eng::Color kEnvelopeDarkRed = eng::Color::Hex(0xa81f1a);  // its flap and rims
inline constexpr eng::Color kWarmRed = eng::Color::Hex(0xe8412f);          // the HUD's and dialogs' red marks
inline constexpr eng::Color kGold = eng::Color::Hex(0xffcf4a);             // coins, titles, highlights
inline constexpr eng::Color kCard = eng::Color::Hex(0xfff4dc);             // a dialog's cream card
inline constexpr eng::Color kInk = eng::Color::Hex(0x5a3212);              // brown text on the cream card
inline constexpr eng::Color kStarOff = eng::Color::Hex(0x5b4a7a);          // a star not yet earned
inline constexpr eng::Color kShade = eng::Color::Hex(0x000000, 0.28f);     // the HUD's panels

}  // namespace ui::palette
