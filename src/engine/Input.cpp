#include "engine/Input.h"

namespace eng {

void Input::PointerDown(Vec2 s) {
    pointer_ = s;
    down_ = true;
    held_ = true;
}

void Input::PointerUp(Vec2 s) {
    if (down_) {  // keep the press visible for its own frame
        pendingUp_ = true;
        pendingUpAt_ = s;
        return;
    }
    pointer_ = s;
    up_ = true;
    held_ = false;
}

void Input::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    pauseChanged_ = true;
}

void Input::EndFrame() {
    down_ = up_ = back_ = pauseChanged_ = false;
    if (pendingUp_) {
        pendingUp_ = false;
        pointer_ = pendingUpAt_;
        up_ = true;
        held_ = false;
    }
}

}  // namespace eng
