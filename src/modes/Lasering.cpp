#include "modes/Lasering.h"

#include <cmath>

#include "engine/Renderer.h"
#include "modes/LookKey.h"

namespace modes {
namespace {

void Quad(eng::ShapeMesh& mesh, eng::Vec2 a, eng::Vec2 b, eng::Vec2 across) {
    const int n = static_cast<int>(mesh.vertices.size());
    const eng::Color white{1, 1, 1, 1};
    for (eng::Vec2 p : {a - across, b - across, b + across, a + across})
        mesh.vertices.push_back({p, white, {}});
    mesh.indices.insert(mesh.indices.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
}

}  // namespace

Lasering::Lasering(std::string name) : eng::Node(std::move(name)) {}

void Lasering::Update(double) {
    // Per frame, as the beam's material scrolls; kept within one repeat.
    offsetX = std::fmod(offsetX + kScrollPerFrame, 1.f);
}

void Lasering::Draw(eng::DrawContext& ctx) const {
    const float opacity = EffectiveOpacity();
    if (opacity <= 0 || color.a <= 0) return;
    const eng::Affine m = ctx.NodeToScreen(*this);
    const eng::Vec2 a = m({0, 0}), b = m(to);
    const eng::Vec2 d = b - a;
    const float length = d.Length();
    if (length < 1) return;
    const eng::Vec2 along = d / length, normal{-along.y, along.x};
    const float pxPerUnit = 0.5f * (m.ScaleX() + m.ScaleY());
    const float half = kWidth / 2 * pxPerUnit;
    const eng::Color tint = color.WithAlpha(color.a * opacity);
    // The look holds up to a whole-pixel shift: the anchor's eighth of a pixel names it too.
    const float px = std::floor((a.x - std::floor(a.x)) * 8), py = std::floor((a.y - std::floor(a.y)) * 8);
    // The glow under the stripes.
    ctx.renderer.FillShape(LookKey({1, d.x, d.y, half, px, py}), a, tint.WithAlpha(tint.a * 0.35f),
                           [&](eng::ShapeMesh& mesh) { Quad(mesh, a, b, normal * half); });
    // Stripes of half a repeat each, shifted by the offset (kept to 1/64 of a repeat).
    const float repeat = stripeLength * pxPerUnit;
    if (repeat < 2) return;
    const float phase = std::round((offsetX - std::floor(offsetX)) * 64) / 64;
    ctx.renderer.FillShape(
        LookKey({2, d.x, d.y, half, repeat, phase, px, py}), a, tint, [&](eng::ShapeMesh& mesh) {
            for (float s = -phase * repeat - repeat; s < length; s += repeat) {
                const float from = std::max(s, 0.f), until = std::min(s + repeat / 2, length);
                if (until > from) Quad(mesh, a + along * from, a + along * until, normal * (half * 0.6f));
            }
        });
}

}  // namespace modes
