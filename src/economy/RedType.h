// Where a red envelope comes from. The value picks the claim dialog's picture and sound; it is
// stored nowhere.
#pragma once

#include "ui/Pictures.h"

namespace economy {

enum class RedType {
    level = 0,        // level won
    paopao = 1,       // red tile on the board or floating bubble
    box = 2,          // flying box
    task = 3,         // daily task reward
    sigin = 4,        // daily sign-in
    storage = 5,      // stored red envelope taken from the level screen
    awakan = 6,       // awaken red envelope after returning to the game
    advancedBox = 7,  // advanced box on the board
};

// The envelope's picture on its claim dialog.
inline const char* PictureOf(RedType type) {
    const auto i = static_cast<size_t>(type);
    return i < ui::pictures::kRedEnvelopes.size() ? ui::pictures::kRedEnvelopes[i]
                                                  : ui::pictures::kRedEnvelopes[0];
}

}  // namespace economy
