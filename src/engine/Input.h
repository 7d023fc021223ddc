// Input as the frame loop sees it: the primary pointer (mouse or touch), the back key
// (Escape) and application pause/resume. The window layer or the scenario runner feeds
// events; the game polls the per-frame flags, which last exactly one frame.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace eng {

class Input {
  public:
    // ---- fed by the window layer, the scenario runner or a test ----
    void PointerDown(Vec2 screen);
    void PointerUp(Vec2 screen);
    void PointerMove(Vec2 screen) { pointer_ = screen; }
    void BackKey() { back_ = true; }
    void SetPaused(bool paused);

    // ---- polled by the game during a frame ----
    bool GetMouseButtonDown() const { return down_; }
    bool GetMouseButtonUp() const { return up_; }
    bool GetMouseButton() const { return held_; }
    Vec2 MousePosition() const { return pointer_; }  // screen pixels
    bool BackPressed() const { return back_; }
    bool PauseChanged() const { return pauseChanged_; }
    bool Paused() const { return paused_; }
    bool AnyThisFrame() const { return down_ || up_ || back_ || pauseChanged_; }

    // Called by the engine once the frame has seen the flags.
    void EndFrame();

  private:
    Vec2 pointer_;
    bool down_ = false, up_ = false, held_ = false, back_ = false;
    bool paused_ = false, pauseChanged_ = false;
    // A press and release in one frame: the release is kept for the next frame.
    bool pendingUp_ = false;
    Vec2 pendingUpAt_;
};

}  // namespace eng
