/*
 * Converts points between world, viewport (0 to 1, y up), screen pixels (y down) and canvas units
 * (origin at the centre, y up). Each pair of methods is the inverse of the other.
 */
#include "engine/Camera.h"

namespace eng {

Vec2 Camera::WorldToViewport(Vec2 w) const {
    return {(w.x - position.x) / (2 * HalfWidth()) + 0.5f,
            (w.y - position.y) / (2 * orthographicSize) + 0.5f};
}

Vec2 Camera::ViewportToWorld(Vec2 v) const {
    return {position.x + (v.x - 0.5f) * 2 * HalfWidth(), position.y + (v.y - 0.5f) * 2 * orthographicSize};
}

Vec2 Camera::WorldToScreen(Vec2 w) const {
    Vec2 v = WorldToViewport(w);
    // Viewport y = 1, the top edge, becomes pixel row 0.
    return {v.x * screen.width, (1 - v.y) * screen.height};
}

Vec2 Camera::ScreenToWorld(Vec2 s) const {
    return ViewportToWorld({s.x / screen.width, 1 - s.y / screen.height});
}

Canvas::Canvas(Vec2 ref) : Node("Canvas"), referenceResolution(ref) {
    SetScreen({});
}

void Canvas::SetScreen(ScreenSize s) {
    screen_ = s;
    float k = ScaleFactor();
    // Width alone sets the scale: with a 1080 wide reference, a 540 × 1200 screen gives k = 0.5
    // and a canvas of 1080 × 2400.
    size = {s.width / k, s.height / k};
}

float Canvas::ScaleFactor() const {
    return referenceResolution.x > 0 ? screen_.width / referenceResolution.x : 1.f;
}

Vec2 Canvas::CanvasToScreen(Vec2 c) const {
    float k = ScaleFactor();
    return {screen_.width * 0.5f + c.x * k, screen_.height * 0.5f - c.y * k};
}

Vec2 Canvas::ScreenToCanvas(Vec2 s) const {
    float k = ScaleFactor();
    return {(s.x - screen_.width * 0.5f) / k, (screen_.height * 0.5f - s.y) / k};
}

}  // namespace eng
