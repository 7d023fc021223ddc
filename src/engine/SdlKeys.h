// Keyboard and game-controller events as the engine's navigation keys. The window hands SDL's
// key and controller events here; controllers are opened as they are plugged in (SDL reports
// the ones already there as plugged in at start).
#pragma once

#include <optional>
#include <vector>

#include "engine/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {

class SdlKeys {
  public:
    SdlKeys();
    ~SdlKeys();
    SdlKeys(const SdlKeys&) = delete;
    SdlKeys& operator=(const SdlKeys&) = delete;

    // The navigation key an event means, if any; opens and closes controllers on the way.
    std::optional<Key> Translate(const SDL_Event& e);

  private:
    std::vector<_SDL_GameController*> controllers_;
    bool subsystem_ = false;
};

}  // namespace eng
