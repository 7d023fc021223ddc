// Drawing the scene graph. Drawing reads nodes and never changes game state.
// DrawContext carries the renderer and the transform of the layer being drawn (the board
// camera for world nodes, the canvas for UI nodes) to each node's Draw(). Nodes name each
// shape's look and can turn it into screen-space triangles; pictures and text go by path and
// label. A Renderer backend (SdlRenderer) puts those on a window or a surface, and may keep
// each look as a texture so that a frame is a list of tinted copies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Camera.h"
#include "engine/Math.h"

namespace eng {

class Scene;
class Node;
class Label;

class Renderer;

// An affine map from a node's local space to screen pixels: p → origin + ex·p.x + ey·p.y.
struct Affine {
    Vec2 origin;
    Vec2 ex{1, 0};
    Vec2 ey{0, 1};
    Vec2 operator()(Vec2 p) const { return origin + ex * p.x + ey * p.y; }
    // Pixels per local unit along each axis (the node's drawn scale on screen).
    float ScaleX() const { return ex.Length(); }
    float ScaleY() const { return ey.Length(); }
};

struct Vertex {
    Vec2 pos;  // screen pixels
    Color color;
    Vec2 uv;  // texture coordinates, for textured geometry
};

// A shape as triangles in screen pixels, white: each vertex's alpha is its coverage (1 inside,
// 0 at the outside of the soft rim). The renderer tints it.
struct ShapeMesh {
    std::vector<Vertex> vertices;
    std::vector<int> indices;  // three per triangle
};

struct DrawContext {
    Renderer& renderer;
    const Scene& scene;
    bool ui = false;  // drawing the canvas layer (canvas units) or the world layer (camera)
    // When set, the walk notes the memory it reads: each node and its list of children.
    std::vector<const void*>* touched = nullptr;
    // Where a point of the layer's space lands on the screen, in pixels.
    Vec2 ToScreen(Vec2 p) const;
    // Pixels per unit of the layer's space.
    float PixelsPerUnit() const;
    // The node's local space → screen pixels (its whole chain of transforms, then the layer).
    Affine NodeToScreen(const Node& node) const;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Draws the whole scene: background, world layer, then the canvas.
    virtual void Render(const Scene& scene) = 0;

    // ---- what nodes draw with ----
    // A shape, tinted. `look` names its mesh up to a whole-pixel shift: the same shape, size,
    // orientation and sub-pixel phase give the same look. `anchor` is a screen point that
    // moves with the shape (its node's origin); `mesh` builds the triangles at this anchor and
    // is called only when the backend has not kept this look yet.
    virtual void FillShape(uint64_t look, Vec2 anchor, Color tint,
                           const std::function<void(ShapeMesh&)>& mesh) = 0;
    // The picture at an assets path stretched over `local` (a rectangle of the node's space),
    // tinted. False when the picture cannot be loaded (the caller draws a stand-in).
    virtual bool DrawImage(std::string_view picture, const Affine& toScreen, Rect local, Color tint) = 0;
    // A label's text laid out in its rectangle, tinted by `tint` (colour × opacity).
    virtual void DrawText(const Label& label, const Affine& toScreen, float pixelsPerUnit, Color tint) = 0;
};

// Walks the scene in drawing order and lets every visible node draw itself through `renderer`
// (the backend clears the target first). The scene's screen size decides the layout. With
// `touched`, the addresses the walk read are appended to it (see SdlRenderer::Prefetch).
void DrawScene(Renderer& renderer, const Scene& scene, std::vector<const void*>* touched = nullptr);

}  // namespace eng
