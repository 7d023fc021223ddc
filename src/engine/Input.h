// Input as the frame loop sees it: the primary pointer (mouse or touch), the back key
// (Escape), the navigation keys of keyboard and controller play, and application
// pause/resume. The window layer or the scenario runner feeds events; the game polls the
// per-frame flags, which last exactly one frame.
#pragma once

#include <functional>
#include <vector>

#include "engine/Math.h"

namespace eng {

// The keys of keyboard and controller play, whatever device sent them: arrows or the d-pad,
// Enter/Space or the controller's A (Confirm), Tab and Shift-Tab or the shoulder buttons
// (Next, Previous), Escape or the controller's B (Back).
enum class Key { Left, Right, Up, Down, Confirm, Next, Previous, Back };

// What reached the input from outside, as the recorder of a session writes it down.
struct InputEvent {
    enum Kind { Down, Up, Move, KeyDown, Pause } kind;
    Vec2 at;              // Down, Up, Move
    Key key = Key::Back;  // KeyDown
    bool paused = false;  // Pause
};

class Input {
  public:
    // Hears every event fed in from outside (not the taps keys make: replaying the key makes
    // them again). One listener, the session recorder, or none.
    std::function<void(const InputEvent&)> onEvent;

    // ---- fed by the window layer, the scenario runner or a test ----
    void PointerDown(Vec2 screen);
    void PointerUp(Vec2 screen);
    void PointerMove(Vec2 screen);
    void BackKey() { KeyPress(Key::Back); }
    // A navigation key; Back is the back key as well.
    void KeyPress(Key key);
    // A press at a screen point in the next frame and its release in the one after, as a
    // finger would: keys that tap take the pointer's path, so every rule stays the same.
    void QueueTap(Vec2 screen);
    void SetPaused(bool paused);

    // ---- polled by the game during a frame ----
    bool GetMouseButtonDown() const { return down_; }
    bool GetMouseButtonUp() const { return up_; }
    bool GetMouseButton() const { return held_; }
    Vec2 MousePosition() const { return pointer_; }  // screen pixels
    bool BackPressed() const { return back_; }
    bool PauseChanged() const { return pauseChanged_; }
    bool Paused() const { return paused_; }
    bool AnyThisFrame() const {
        return down_ || up_ || back_ || pauseChanged_ || !keys_.empty() || tapQueued_;
    }
    // The navigation keys of this frame, in the order they came.
    const std::vector<Key>& Keys() const { return keys_; }
    // True from a navigation key until the pointer is used again: the keyboard's cursor and
    // focus ring show only then.
    bool KeyboardActive() const { return keyboard_; }

    // Called by the engine once the frame has seen the flags.
    void EndFrame();

  private:
    Vec2 pointer_;
    bool down_ = false, up_ = false, held_ = false, back_ = false;
    bool paused_ = false, pauseChanged_ = false;
    // A press and release in one frame: the release is kept for the next frame.
    bool pendingUp_ = false;
    Vec2 pendingUpAt_;
    std::vector<Key> keys_;
    bool keyboard_ = false;
    bool tapQueued_ = false;
    Vec2 tapAt_;
};

}  // namespace eng
