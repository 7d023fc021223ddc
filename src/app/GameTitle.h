// The name the game calls itself by: the window, the loading and placeholder screens, the
// About text and both --help texts.
#pragma once

namespace app {

inline constexpr const char* kGameTitle = "红包方块";

}  // namespace app
