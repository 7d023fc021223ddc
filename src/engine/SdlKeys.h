// Keyboard and game-controller events as the engine's navigation keys. The window hands SDL's
// key and controller events here; controllers are opened as they are plugged in (SDL reports
// the ones already there as plugged in when its controller support starts).
#pragma once

#include <optional>
#include <vector>

#include "engine/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {

class SdlKeys {
  public:
    SdlKeys() = default;
    ~SdlKeys();
    SdlKeys(const SdlKeys&) = delete;
    SdlKeys& operator=(const SdlKeys&) = delete;

    // Starts SDL's controller support; once, later calls do nothing. It reads SDL's whole
    // database of controller mappings, some 2 ms, so the window calls it once its first frame
    // is on screen rather than before. The keyboard is translated meanwhile.
    void OpenControllers();

    // The navigation key an event means, if any; opens and closes controllers on the way.
    std::optional<Key> Translate(const SDL_Event& e);

  private:
    std::vector<_SDL_GameController*> controllers_;
    bool started_ = false;
    bool subsystem_ = false;
};

}  // namespace eng
