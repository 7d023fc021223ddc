// A score pop-up ("+15") that rises and fades on the scene's text canvas, then goes back to
// its pool. The scene's scoreTextPool and showTextPool hold them.
#pragma once

#include <string>

#include "board/ObjectPool.h"
#include "engine/Node.h"

namespace board {

class ScoreText : public eng::Label, public Pooled {
  public:
    ScoreText();
    void Play(const std::string& text);
    void OnDisable() override;

    static constexpr double kSeconds = 0.8;
    static constexpr double kSteps = 30;  // per second
};

}  // namespace board
