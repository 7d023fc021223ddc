// How each kind of node draws itself: drawn shapes are named by their look and, when the
// backend asks, become screen-space triangles with a one-pixel soft edge; pictures and text go
// to the backend. Nothing here changes a node.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace eng {

// ---- layers ----

Vec2 DrawContext::ToScreen(Vec2 p) const {
    return ui ? scene.canvas->CanvasToScreen(p) : scene.camera.WorldToScreen(p);
}

float DrawContext::PixelsPerUnit() const {
    return ui ? scene.canvas->ScaleFactor() : scene.camera.PixelsPerUnit();
}

Affine DrawContext::NodeToScreen(const Node& node) const {
    // The node's origin and unit points carried up its chain together: the arithmetic of
    // Node::TransformPoint for each, with one walk and one turn per node instead of three.
    Vec2 p[3] = {{0, 0}, {1, 0}, {0, 1}};
    for (const Node* n = &node; n; n = n->Parent()) {
        float c = 1, s = 0;
        const bool turned = n->rotation != 0;
        if (turned) {
            const float r = n->rotation * (std::numbers::pi_v<float> / 180.f);
            c = std::cos(r), s = std::sin(r);
        }
        for (Vec2& q : p) {
            Vec2 v{q.x * n->scale.x, q.y * n->scale.y};
            if (turned) v = {v.x * c - v.y * s, v.x * s + v.y * c};
            q = v + n->position;
        }
    }
    Vec2 o = ToScreen(p[0]);
    return {o, ToScreen(p[1]) - o, ToScreen(p[2]) - o};
}

namespace {

// Drawing walks every node every frame: it goes over the active children each node keeps in
// drawing order, so it allocates nothing, never sees a pool's parked objects, and calls each
// node's Draw directly. Drawing changes no node, so the lists stay put under the walk.
void DrawSubtree(Node& node, DrawContext& ctx) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    if (node.visible) node.Draw(ctx);
    const auto& children = node.ActiveChildrenInDrawOrder();
    if (ctx.touched) {
        ctx.touched->push_back(&node);
        if (!children.empty()) ctx.touched->push_back(children.data());
    }
    for (Node* child : children) DrawSubtree(*child, ctx);
}

}  // namespace

void DrawScene(Renderer& renderer, const Scene& scene, std::vector<const void*>* touched) {
    if (!scene.ActiveSelf()) return;
    for (Node* layer : scene.ActiveChildrenInDrawOrder()) {
        DrawContext ctx{renderer, scene, layer == scene.canvas.get(), touched};
        DrawSubtree(*layer, ctx);
    }
}

namespace {

// ---- shapes as polygons in the node's local space ----

struct Outline {
    std::vector<Vec2> points;  // counter-clockwise in local space (y up)
    Vec2 centre;               // every point is visible from here, so a fan fills the shape
};

Rect LocalRect(const Node& n) {
    Vec2 s = n.EffectiveSize();
    Vec2 min = n.stretch ? Vec2{-0.5f * s.x, -0.5f * s.y} : Vec2{-n.pivot.x * s.x, -n.pivot.y * s.y};
    return {min.x, min.y, s.x, s.y};
}

// Segments for a curve of `radiusPx` screen pixels: smooth at any size, cheap when small.
int Segments(float radiusPx, int lo, int hi) {
    return std::clamp(int(radiusPx), lo, hi);
}

void Ellipse(std::vector<Vec2>& out, Vec2 c, Vec2 r, float from, float to, int segments) {
    for (int i = 0; i <= segments; ++i) {
        float a = from + (to - from) * float(i) / float(segments);
        out.push_back({c.x + r.x * std::cos(a), c.y + r.y * std::sin(a)});
    }
}

Outline MakeOutline(Shape shape, Rect r, float cornerRadius, float pixelsPerUnit) {
    constexpr float pi = std::numbers::pi_v<float>;
    Outline o;
    Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    o.centre = c;
    auto& p = o.points;
    float minSide = std::min(r.w, r.h);
    switch (shape) {
        case Shape::RoundRect: {
            float rad = std::clamp(cornerRadius * minSide, 0.f, minSide / 2);
            if (rad * pixelsPerUnit >= 0.75f) {
                int seg = Segments(rad * pixelsPerUnit, 3, 16);
                Vec2 in{rad, rad};
                Ellipse(p, {r.x + r.w - rad, r.y + rad}, in, -pi / 2, 0, seg);
                Ellipse(p, {r.x + r.w - rad, r.y + r.h - rad}, in, 0, pi / 2, seg);
                Ellipse(p, {r.x + rad, r.y + r.h - rad}, in, pi / 2, pi, seg);
                Ellipse(p, {r.x + rad, r.y + rad}, in, pi, 1.5f * pi, seg);
                break;
            }
            [[fallthrough]];
        }
        case Shape::Rect:
        case Shape::Image:
            p = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
            break;
        case Shape::Circle: {
            int seg = Segments(std::max(r.w, r.h) * 0.5f * pixelsPerUnit, 16, 96);
            Ellipse(p, c, {r.w / 2, r.h / 2}, 0, 2 * pi * (1 - 1.f / float(seg)), seg - 1);
            break;
        }
        case Shape::Diamond:
            p = {{c.x, r.y}, {r.x + r.w, c.y}, {c.x, r.y + r.h}, {r.x, c.y}};
            break;
        case Shape::Triangle:
            p = {{r.x, r.y}, {r.x + r.w, r.y}, {c.x, r.y + r.h}};
            break;
        case Shape::Hexagon:
            for (int i = 0; i < 6; ++i) {
                float a = pi / 3 * float(i);
                p.push_back({c.x + r.w / 2 * std::cos(a), c.y + r.h / 2 * std::sin(a)});
            }
            break;
        case Shape::Star: {
            // Five points, the top one up; scaled so the points touch the rectangle's sides.
            const float below = std::cos(pi / 5);     // lowest points under the centre, in radii
            const float side = std::sin(2 * pi / 5);  // widest points beside the centre
            Vec2 rad{r.w / (2 * side), r.h / (1 + below)};
            Vec2 sc{c.x, r.y + below * rad.y};
            o.centre = sc;
            for (int i = 0; i < 10; ++i) {
                float a = pi / 2 + pi / 5 * float(i);
                float k = i % 2 ? 0.48f : 1.f;
                p.push_back({sc.x + rad.x * k * std::cos(a), sc.y + rad.y * k * std::sin(a)});
            }
            break;
        }
        case Shape::Heart: {
            // The classic heart curve: x = 16 sin³t, y = 13 cos t − 5 cos 2t − 2 cos 3t − cos 4t,
            // spanning x −16..16 and y −17..≈12; its origin sees the whole outline.
            const float top = 12.f, bottom = -17.f;
            int seg = Segments(std::max(r.w, r.h) * 0.5f * pixelsPerUnit, 24, 96);
            auto map = [&](float x, float y) {
                return Vec2{c.x + x / 32.f * r.w, r.y + (y - bottom) / (top - bottom) * r.h};
            };
            o.centre = map(0, 0);
            for (int i = 0; i < seg; ++i) {
                float t = 2 * pi * float(i) / float(seg);
                float s = std::sin(t);
                float x = 16 * s * s * s;
                float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
                p.push_back(map(-x, y));  // t runs clockwise; mirrored to counter-clockwise
            }
            break;
        }
    }
    return o;
}

// Keeps the part of a polygon left of x (progress bars fill from the left).
std::vector<Vec2> ClipRightOf(const std::vector<Vec2>& in, float x) {
    std::vector<Vec2> out;
    for (size_t i = 0; i < in.size(); ++i) {
        Vec2 a = in[i], b = in[(i + 1) % in.size()];
        bool ain = a.x <= x, bin = b.x <= x;
        if (ain) out.push_back(a);
        if (ain != bin) {
            float t = (x - a.x) / (b.x - a.x);
            out.push_back({x, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

// ---- screen-space triangles ----

constexpr float kFeatherPx = 1.0f;

// Outward unit normals at each vertex, with the miter factor folded in.
std::vector<Vec2> VertexNormals(const std::vector<Vec2>& pts) {
    size_t n = pts.size();
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    float sign = area >= 0 ? 1.f : -1.f;
    std::vector<Vec2> edge(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 d = pts[(i + 1) % n] - pts[i];
        float len = d.Length();
        edge[i] = len > 1e-6f ? Vec2{d.y, -d.x} * (sign / len) : Vec2{};
    }
    std::vector<Vec2> normals(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 e1 = edge[(i + n - 1) % n], e2 = edge[i];
        Vec2 m = e1 + e2;
        float len = m.Length();
        if (len < 1e-6f) {
            normals[i] = e2;
            continue;
        }
        m = m / len;
        float cosHalf = std::max(m.x * e2.x + m.y * e2.y, 0.35f);
        normals[i] = m / cosHalf;
    }
    return normals;
}

std::vector<Vec2> Dedup(std::vector<Vec2> pts) {
    std::vector<Vec2> out;
    for (auto p : pts)
        if (out.empty() || (p - out.back()).Length() > 1e-3f) out.push_back(p);
    while (out.size() > 1 && (out.front() - out.back()).Length() <= 1e-3f) out.pop_back();
    return out;
}

// Fills the polygon (screen pixels) as a fan from `centre`, with a soft one-pixel rim.
void FillMesh(ShapeMesh& out, const std::vector<Vec2>& screen, Vec2 centre) {
    auto pts = Dedup(screen);
    if (pts.size() < 3) return;
    auto normals = VertexNormals(pts);
    int n = int(pts.size());
    auto& v = out.vertices;
    auto& idx = out.indices;
    v.reserve(2 * n + 1);
    idx.reserve(9 * n);
    const Color in = Color::White(), rim = Color::White().WithAlpha(0);
    v.push_back({centre, in, {}});
    for (int i = 0; i < n; ++i) v.push_back({pts[i], in, {}});
    for (int i = 0; i < n; ++i) v.push_back({pts[i] + normals[i] * kFeatherPx, rim, {}});
    for (int i = 0; i < n; ++i) {
        int a = 1 + i, b = 1 + (i + 1) % n, oa = 1 + n + i, ob = 1 + n + (i + 1) % n;
        idx.insert(idx.end(), {0, a, b, a, b, ob, a, ob, oa});
    }
}

// A band of `widthPx` just inside the polygon's edge.
void StrokeMesh(ShapeMesh& out, const std::vector<Vec2>& screen, float widthPx) {
    auto pts = Dedup(screen);
    if (pts.size() < 3 || widthPx <= 0) return;
    auto normals = VertexNormals(pts);
    int n = int(pts.size());
    auto& v = out.vertices;
    auto& idx = out.indices;
    const Color in = Color::White(), rim = Color::White().WithAlpha(0);
    for (int i = 0; i < n; ++i) v.push_back({pts[i], in, {}});
    for (int i = 0; i < n; ++i) v.push_back({pts[i] - normals[i] * widthPx, in, {}});
    for (int i = 0; i < n; ++i) v.push_back({pts[i] + normals[i] * kFeatherPx, rim, {}});
    for (int i = 0; i < n; ++i) {
        int a = i, b = (i + 1) % n, ia = n + i, ib = n + (i + 1) % n, oa = 2 * n + i,
            ob = 2 * n + (i + 1) % n;
        idx.insert(idx.end(), {a, b, ib, a, ib, ia, a, b, ob, a, ob, oa});
    }
}

// A hash of the numbers that decide a shape's mesh, a word at a time (every shape of every
// frame is named this way).
struct LookHash {
    uint64_t h = 0xcbf29ce484222325ull;
    LookHash& Add(uint32_t v) {
        h = (h ^ v) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
        return *this;
    }
    LookHash& Add(float f) { return Add(std::bit_cast<uint32_t>(f == 0 ? 0.f : f)); }
    LookHash& Add(Vec2 p) { return Add(p.x).Add(p.y); }
};

// Sub-pixel phases a look is kept for: finer would keep more textures for moving shapes,
// coarser would let a still shape's edge drift by a visible fraction of a pixel.
constexpr float kPhases = 8;

std::vector<Vec2> ToScreen(const Affine& m, const std::vector<Vec2>& local) {
    std::vector<Vec2> out;
    out.reserve(local.size());
    for (auto p : local) out.push_back(m(p));
    return out;
}

Color Faded(Color c, float opacity) {
    return c.WithAlpha(c.a * opacity);
}
Color Darker(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
// Not interactable: mostly grey, a hint of the colour left.
Color Greyed(Color c) {
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    float g = 0.45f + 0.35f * l;
    return {Lerp(c.r, g, 0.8f), Lerp(c.g, g, 0.8f), Lerp(c.b, g, 0.8f), c.a};
}

struct ShapeStyle {
    Shape shape;
    float cornerRadius;
    Color fill;
    Color outline = Color::Clear();
    float outlineWidth = 0;  // layer units
};

float MeanScale(const Affine& m) {
    return 0.5f * (m.ScaleX() + m.ScaleY());
}

// Draws a shape over `rect`, optionally only its part left of `clipX` (local units).
void DrawShape(DrawContext& ctx, const Affine& m, Rect rect, const ShapeStyle& st, float clipX = INFINITY) {
    if (rect.w <= 0 || rect.h <= 0) return;
    const bool clipped = clipX < rect.x + rect.w;
    if (clipped && clipX <= rect.x) return;
    // Everything the mesh depends on except the whole-pixel position of the node.
    auto phase = [](float v) { return float(std::floor((v - std::floor(v)) * kPhases)); };
    LookHash look;
    look.Add(uint32_t(st.shape)).Add(st.cornerRadius).Add(Vec2{rect.x, rect.y}).Add(Vec2{rect.w, rect.h});
    look.Add(clipped ? clipX : INFINITY).Add(m.ex).Add(m.ey).Add(Vec2{phase(m.origin.x), phase(m.origin.y)});

    auto screenOutline = [&](Vec2& centre) -> std::vector<Vec2> {
        Outline o = MakeOutline(st.shape, rect, st.cornerRadius, MeanScale(m));
        centre = o.centre;
        if (clipped) {
            o.points = ClipRightOf(o.points, clipX);
            if (o.points.size() < 3) return {};
            Vec2 sum;
            for (auto p : o.points) sum += p;
            centre = sum / float(o.points.size());
        }
        centre = m(centre);
        return ToScreen(m, o.points);
    };
    if (st.fill.a > 0)
        ctx.renderer.FillShape(LookHash(look).Add(1u).h, m.origin, st.fill, [&](ShapeMesh& mesh) {
            Vec2 centre;
            auto screen = screenOutline(centre);
            if (!screen.empty()) FillMesh(mesh, screen, centre);
        });
    if (st.outline.a > 0 && st.outlineWidth > 0) {
        const float widthPx = st.outlineWidth * MeanScale(m);
        ctx.renderer.FillShape(LookHash(look).Add(2u).Add(widthPx).h, m.origin, st.outline,
                               [&](ShapeMesh& mesh) {
                                   Vec2 centre;
                                   auto screen = screenOutline(centre);
                                   if (!screen.empty()) StrokeMesh(mesh, screen, widthPx);
                               });
    }
}

// The placement of a pixel-snapped shape: its size on screen a whole number of pixels along
// each axis, its origin on a whole pixel, and a circle of even scale unturned.
Affine Snapped(Affine m, Rect r, Shape shape) {
    const float lx = m.ex.Length(), ly = m.ey.Length();
    if (!(lx > 0) || !(ly > 0) || !(r.w > 0) || !(r.h > 0)) return m;
    const float sx = std::max(1.f, std::round(r.w * lx)) / r.w,
                sy = std::max(1.f, std::round(r.h * ly)) / r.h;
    const float det = m.ex.x * m.ey.y - m.ex.y * m.ey.x;
    const bool square = std::abs(m.ex.x * m.ey.x + m.ex.y * m.ey.y) < 1e-3f * lx * ly;
    if (shape == Shape::Circle && square && std::abs(lx - ly) < 1e-3f * lx) {
        m.ex = {sx, 0};
        m.ey = {0, det < 0 ? -sy : sy};
    } else {
        // The turn on a fine grid too: the same turn reached through other parents differs in
        // the last bits, and the look is named by the exact numbers.
        auto grid = [](Vec2 v) { return Vec2{std::round(v.x * 256) / 256, std::round(v.y * 256) / 256}; };
        m.ex = grid(m.ex * (sx / lx));
        m.ey = grid(m.ey * (sy / ly));
    }
    m.origin = {std::round(m.origin.x), std::round(m.origin.y)};
    return m;
}

void DrawSpriteBody(DrawContext& ctx, const Sprite& s, Color fill, float shrink) {
    float opacity = s.EffectiveOpacity();
    Color c = Faded(fill, opacity);
    if (c.a <= 0) return;
    Affine m = ctx.NodeToScreen(s);
    Rect r = LocalRect(s);
    if (shrink != 1) {
        Vec2 mid{r.x + r.w / 2, r.y + r.h / 2};
        r = {mid.x - r.w * shrink / 2, mid.y - r.h * shrink / 2, r.w * shrink, r.h * shrink};
    }
    if (s.pixelSnap) m = Snapped(m, r, s.shape);
    if (!s.picture.empty() && ctx.renderer.DrawImage(s.picture, m, r, c)) return;
    ShapeStyle st{s.shape, s.cornerRadius, c, Faded(s.outline, opacity), s.outlineWidth};
    DrawShape(ctx, m, r, st);
}

}  // namespace

// ---- the widgets ----

void Sprite::Draw(DrawContext& ctx) const {
    DrawSpriteBody(ctx, *this, color, 1);
}

void Label::Draw(DrawContext& ctx) const {
    if (text.empty()) return;
    Color c = Faded(color, EffectiveOpacity());
    if (c.a <= 0) return;
    ctx.renderer.DrawText(*this, ctx.NodeToScreen(*this), ctx.PixelsPerUnit(), c);
}

void Button::Draw(DrawContext& ctx) const {
    if (!interactable)
        DrawSpriteBody(ctx, *this, Greyed(color), 1);
    else if (pressed_)
        DrawSpriteBody(ctx, *this, Darker(color, 0.82f), 0.95f);
    else
        DrawSpriteBody(ctx, *this, color, 1);
}

void ImageFill::Draw(DrawContext& ctx) const {
    float opacity = EffectiveOpacity();
    Affine m = ctx.NodeToScreen(*this);
    Rect r = LocalRect(*this);
    Shape s = shape == Shape::Image ? Shape::RoundRect : shape;
    DrawShape(ctx, m, r, {s, cornerRadius, Faded(background, opacity)});
    float fill = std::clamp(fillAmount, 0.f, 1.f);
    if (fill <= 0) return;
    DrawShape(ctx, m, r, {s, cornerRadius, Faded(color, opacity), Faded(outline, opacity), outlineWidth},
              r.x + r.w * fill);
}

void Toggle::Draw(DrawContext& ctx) const {
    float opacity = EffectiveOpacity();
    Affine m = ctx.NodeToScreen(*this);
    Rect r = LocalRect(*this);
    Color track = IsOn() ? color : Color::Hex(0x9aa0a6);
    if (!interactable) track = Greyed(track);
    DrawShape(ctx, m, r, {Shape::RoundRect, 0.5f, Faded(track, opacity)});
    float d = r.h * 0.8f, inset = (r.h - d) / 2;
    float x = IsOn() ? r.x + r.w - inset - d : r.x + inset;
    DrawShape(ctx, m, {x, r.y + inset, d, d}, {Shape::Circle, 0, Faded(Color::White(), opacity)});
}

void Slider::Draw(DrawContext& ctx) const {
    float opacity = EffectiveOpacity();
    Affine m = ctx.NodeToScreen(*this);
    Rect r = LocalRect(*this);
    float span = maxValue - minValue;
    float t = span > 0 ? std::clamp((Value() - minValue) / span, 0.f, 1.f) : 0.f;
    Rect bar{r.x, r.y + r.h * 0.3f, r.w, r.h * 0.4f};
    Color fill = interactable ? color : Greyed(color);
    DrawShape(ctx, m, bar, {Shape::RoundRect, 0.5f, Faded(Color::Hex(0x9aa0a6), opacity)});
    DrawShape(ctx, m, bar, {Shape::RoundRect, 0.5f, Faded(fill, opacity)}, bar.x + bar.w * t);
    float d = r.h;
    DrawShape(
        ctx, m, {r.x + r.w * t - d / 2, r.y, d, d},
        {Shape::Circle, 0, Faded(Color::White(), opacity), Faded(Color::Black(0.25f), opacity), r.h * 0.06f});
}

}  // namespace eng
