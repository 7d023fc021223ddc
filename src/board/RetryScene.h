// A scene the fail dialog acts on. The classic level and the swap mode each replay and revive
// in their own way; the dialog asks the scene in front (the application manager's current
// scene) through this, so it needs to know neither.
#pragma once

namespace board {

class RetryScene {
  public:
    virtual ~RetryScene() = default;
    // The dialog's replay: play again from the first level.
    virtual void ReStartGame() = 0;
    // The dialog's revive, once its video has played to the end.
    virtual void ResurgenceGame() = 0;
};

}  // namespace board
