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

}  // namespace app
