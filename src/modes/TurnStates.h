// The two turns of a versus match. A turn has four moves, each under a 30-second move timer;
// the turn ends when its moves are used or a timer runs out (the moves left are lost). The
// player gets a hint 5 seconds into each timer, the computer moves 5 seconds into each of its.
// What a turn shows and does on the board goes through TurnHost, which the versus scene is.
#pragma once

#include "modes/Fsm.h"

namespace modes {

// What the turns need of the scene: its display and its moves.
class TurnHost {
  public:
    virtual ~TurnHost() = default;
    // A side's turn begins: its panel shown, the other hidden, four moves shown.
    virtual void StartStep(StateID mover) = 0;
    // The running move timer, seconds left, for the mover's display.
    virtual void UpdatePlayer(float secondsLeft) = 0;
    virtual void UpdateAI(float secondsLeft) = 0;
    // Moves left in the side's turn.
    virtual void PlayerStep(int movesLeft) = 0;
    virtual void AiStep(int movesLeft) = 0;
    virtual void HighlightRandomMatch() = 0;
    virtual void ClickHightLight() = 0;
    virtual void AiClick() = 0;
    // Asks the server whether the game should leave the versus mode (at every player turn).
    virtual void CheckRemoteSwitch() = 0;
};

// A value running linearly from kSeconds down to 0 while it runs.
class MoveTimer {
  public:
    static constexpr float kSeconds = 30.0f;
    void Start() {
        left_ = kSeconds;
        running_ = true;
    }
    void Stop() { running_ = false; }
    bool Running() const { return running_; }
    // Seconds left after `seconds` more have passed (stops itself at 0).
    float Advance(float seconds);
    float Left() const { return left_; }

  private:
    float left_ = kSeconds;
    bool running_ = false;
};

// Shared by both sides: the moves of one turn and the move timer.
class TurnState : public FSMState {
  public:
    static constexpr int kMovesPerTurn = 4;

    int step = kMovesPerTurn;
    int currStep = 0;
    MoveTimer tween;

  protected:
    TurnState(StateID id, TurnHost& host) : FSMState(id), scene(host) {}
    // Counts one resolved move; true when moves remain (the move timer then starts again).
    bool CountMove();
    // Ends the turn through `trans` once its moves are used.
    void EndWhenNoMovesLeft(Transition trans);

    TurnHost& scene;
};

class PlayerState final : public TurnState {
  public:
    explicit PlayerState(TurnHost& host) : TurnState(StateID::PlayerMoving, host) {}
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override;
    void Tick(float seconds) override;

    // A hint has been shown under the current move timer.
    bool isHL = false;
    static constexpr float kHintBelow = 25.0f;
};

class AIState final : public TurnState {
  public:
    explicit AIState(TurnHost& host) : TurnState(StateID::AIMoving, host) {}
    void DoBeforeEntering() override;
    void DoBeforeLeaving() override;
    void Reason() override;
    void Act() override;
    void Tick(float seconds) override;

    // The computer has moved under the current move timer.
    bool isClick = false;
    static constexpr float kMoveAt = 25.0f;
};

}  // namespace modes
