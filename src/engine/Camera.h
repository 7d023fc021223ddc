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

    float HalfWidth() const { return orthographicSize * screen.Aspect(); }
    Vec2 WorldToViewport(Vec2 w) const;
    Vec2 ViewportToWorld(Vec2 v) const;
    Vec2 WorldToScreen(Vec2 w) const;
    Vec2 ScreenToWorld(Vec2 s) const;
    // Pixels per world unit.
    float PixelsPerUnit() const {
        return orthographicSize > 0 ? screen.height / (2 * orthographicSize) : 1.f;
    }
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
