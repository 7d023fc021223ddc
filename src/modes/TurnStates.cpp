/*
 * Runs each side's turn from entry to transition. Entering refills the moves and starts the timer,
 * Tick counts it down and triggers the hint or the computer's move, and Act books a resolved move.
 * The turn ends through Reason when the moves are used, or through Tick when the timer expires.
 */
#include "modes/TurnStates.h"

#include <algorithm>

namespace modes {

float MoveTimer::Advance(float seconds) {
    if (!running_) return left_;
    left_ = std::max(0.0f, left_ - seconds);
    if (left_ <= 0.0f) running_ = false;
    return left_;
}

bool TurnState::CountMove() {
    currStep -= 1;
    // From four moves, the first three calls restart the timer and return true; the fourth leaves
    // it as it is, and Reason then ends the turn.
    if (currStep > 0) {
        tween.Start();
        return true;
    }
    return false;
}

void TurnState::EndWhenNoMovesLeft(Transition trans) {
    if (currStep <= 0 && System()) System()->PerformTransition(trans);
}

void PlayerState::DoBeforeEntering() {
    currStep = step;
    scene.StartStep(StateID::PlayerMoving);
    isHL = false;
    tween.Start();
    scene.CheckRemoteSwitch();
}

void PlayerState::DoBeforeLeaving() {
    tween.Stop();
    scene.ClickHightLight();
    scene.PlayerStep(0);
}

void PlayerState::Act() {
    const bool more = CountMove();
    scene.PlayerStep(currStep);
    if (more) isHL = false;
}

void PlayerState::Reason() {
    EndWhenNoMovesLeft(Transition::PlayerFinish);
}

void PlayerState::Tick(float seconds) {
    if (!tween.Running()) return;
    const float t = tween.Advance(seconds);
    scene.UpdatePlayer(t);
    if (!isHL && t < kHintBelow) {
        isHL = true;
        scene.HighlightRandomMatch();
    }
    // Kept last, since the transition may leave this state.
    if (!tween.Running() && System()) System()->PerformTransition(Transition::PlayerFinish);
}

void AIState::DoBeforeEntering() {
    currStep = step;
    scene.StartStep(StateID::AIMoving);
    isClick = false;
    tween.Start();
}

void AIState::DoBeforeLeaving() {
    tween.Stop();
}

void AIState::Act() {
    const bool more = CountMove();
    scene.AiStep(currStep);
    if (more) isClick = false;
}

void AIState::Reason() {
    EndWhenNoMovesLeft(Transition::AIFinish);
}

void AIState::Tick(float seconds) {
    if (!tween.Running()) return;
    const float t = tween.Advance(seconds);
    scene.UpdateAI(t);
    if (!isClick && t <= kMoveAt) {
        // Set before the call: should AiClick lead straight to Act, the flag Act clears must stay
        // cleared for the next move.
        isClick = true;
        scene.AiClick();
    }
    if (!tween.Running() && System()) System()->PerformTransition(Transition::AIFinish);
}

}  // namespace modes
