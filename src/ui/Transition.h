// Scene switches as the game asks for them: at once, by scene name. The duration and colour
// of a fade are accepted for the callers' sake and not used.
#pragma once

#include <string>

#include "engine/Math.h"

namespace ui {

class Transition {
  public:
    static void LoadLevel(const std::string& scene, float duration = 0,
                          eng::Color color = eng::Color::Black());
};

}  // namespace ui
