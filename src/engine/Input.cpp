#include "engine/Input.h"

namespace eng {

void Input::PointerDown(Vec2 s) {
    if (onEvent) onEvent({InputEvent::Down, s});
    keyboard_ = false;
    pointer_ = s;
    down_ = true;
    held_ = true;
}

void Input::PointerUp(Vec2 s) {
    if (onEvent) onEvent({InputEvent::Up, s});
    if (down_) {  // keep the press visible for its own frame
        pendingUp_ = true;
        pendingUpAt_ = s;
        return;
    }
    pointer_ = s;
    up_ = true;
    held_ = false;
}

void Input::PointerMove(Vec2 s) {
    // Only a move that matters is heard: a drag, or the one that hides the keyboard's marks.
    if (onEvent && (held_ || keyboard_)) onEvent({InputEvent::Move, s});
    pointer_ = s;
    keyboard_ = false;
}

void Input::KeyPress(Key key) {
    if (onEvent) onEvent({InputEvent::KeyDown, {}, key});
    keys_.push_back(key);
    keyboard_ = true;
    if (key == Key::Back) back_ = true;
}

void Input::QueueTap(Vec2 screen) {
    tapQueued_ = true;
    tapAt_ = screen;
}

void Input::SetPaused(bool paused) {
    if (paused == paused_) return;
    if (onEvent) onEvent({InputEvent::Pause, {}, Key::Back, paused});
    paused_ = paused;
    pauseChanged_ = true;
}

void Input::EndFrame() {
    down_ = up_ = back_ = pauseChanged_ = false;
    keys_.clear();
    if (pendingUp_) {
        pendingUp_ = false;
        pointer_ = pendingUpAt_;
        up_ = true;
        held_ = false;
        return;  // a queued tap waits: its press must not share a frame with this release
    }
    if (tapQueued_ && !held_) {
        tapQueued_ = false;
        pointer_ = tapAt_;
        down_ = held_ = true;
        pendingUp_ = true;
        pendingUpAt_ = tapAt_;
    }
}

}  // namespace eng
