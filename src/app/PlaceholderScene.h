// The scene shown when the start scene is not built into this binary: the game's title and a
// line saying which scene is missing, so a window never opens empty.
#pragma once

#include <string>

#include "engine/Scene.h"

namespace app {

class PlaceholderScene : public eng::Scene {
  public:
    explicit PlaceholderScene(std::string missingScene);
    void Start() override;

  private:
    std::string missing_;
};

// The window's side of a start that cannot go on (a broken install, a data directory in use):
// the same message the console shows, until the player closes the window.
class StartFailureScene : public eng::Scene {
  public:
    explicit StartFailureScene(std::string message);
    void Start() override;

  private:
    std::string message_;
};

}  // namespace app
