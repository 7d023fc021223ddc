// The board camera (orthographic, world units, y up) and the UI canvas (canvas units of a
// reference resolution, origin at the centre, y up), with conversions to and from screen
// pixels (origin top-left, y down) and the viewport (0..1, origin bottom-left).
#pragma once

#include "engine/Math.h"
#include "engine/Node.h"

namespace eng {

struct ScreenSize {
    int width = 540;
    int height = 960;
    float Aspect() const { return height > 0 ? float(width) / float(height) : 1.f; }
};

struct Camera {
    Vec2 position;               // world point at the centre of the screen
    float orthographicSize = 5;  // half of the visible height, in world units
    ScreenSize screen;

    // A board laid out to fill the screen's width keeps filling it when the window changes
    // shape: the visible half width stays span × share world units, and each screen sets the
    // visible height from it. The world then keeps its size against the canvas, which also
    // follows the width, so what was placed over the board stays over it.
    void KeepHalfWidth(float span, float share) {
        keptSpan_ = span, keptShare_ = share;
        Refit();
    }
    void SetScreen(ScreenSize s) {
        screen = s;
        Refit();
    }

    float HalfWidth() const { return orthographicSize * screen.Aspect(); }
    Vec2 WorldToViewport(Vec2 w) const;
    Vec2 ViewportToWorld(Vec2 v) const;
    Vec2 WorldToScreen(Vec2 w) const;
    Vec2 ScreenToWorld(Vec2 s) const;
    // Pixels per world unit.
    float PixelsPerUnit() const {
        return orthographicSize > 0 ? screen.height / (2 * orthographicSize) : 1.f;
    }

  private:
    void Refit() {
        if (keptSpan_ > 0 && screen.width > 0)
            orthographicSize = keptSpan_ * (float(screen.height) / float(screen.width)) * keptShare_;
    }
    float keptSpan_ = 0, keptShare_ = 0;  // none kept: orthographicSize stays as set
};

// The root of a scene's UI. Its size is the screen in canvas units: the reference resolution
// scaled to fit the screen's width (portrait phones differ mostly in height).
class Canvas : public Node {
  public:
    explicit Canvas(Vec2 referenceResolution = {1080, 1920});
    Vec2 referenceResolution;

    void SetScreen(ScreenSize s);
    ScreenSize Screen() const { return screen_; }
    float ScaleFactor() const;  // pixels per canvas unit
    Vec2 CanvasToScreen(Vec2 c) const;
    Vec2 ScreenToCanvas(Vec2 s) const;
    Vec2 ViewportToCanvas(Vec2 v) const { return {(v.x - 0.5f) * size.x, (v.y - 0.5f) * size.y}; }

  private:
    ScreenSize screen_;
};

}  // namespace eng
