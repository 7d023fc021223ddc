// Drawing the scene graph. Drawing reads nodes and never changes game state.
// DrawContext carries the renderer and the transform of the layer being drawn (the board
// camera for world nodes, the canvas for UI nodes) to each node's Draw().
#pragma once

#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/Math.h"

namespace eng {

class Scene;
class Node;

class Renderer;

struct DrawContext {
    Renderer& renderer;
    const Scene& scene;
    bool ui = false;  // drawing the canvas layer (canvas units) or the world layer (camera)
    // Where a point of the layer's space lands on the screen, in pixels.
    Vec2 ToScreen(Vec2 p) const;
    // Pixels per unit of the layer's space.
    float PixelsPerUnit() const;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws the whole scene: world layer, then the canvas.
    virtual void Render(const Scene& scene) = 0;
};

}  // namespace eng
