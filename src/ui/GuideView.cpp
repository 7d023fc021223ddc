/*
 * Turns a target rectangle into four shade pieces and four frame bars, all placed by Layout from a
 * centre, the hole's half extents and the frame's size. SetTargetRect goes through SetPos and
 * SetSize, and SetSize starts a tween that rewrites the half extents and calls Layout as it runs.
 * A second tween, started in OnEnable, only recolours the bars. Update calls Layout again once the
 * screen size differs from the one last laid out for.
 */
#include "ui/GuideView.h"

#include <algorithm>

#include "core/World.h"
#include "engine/Engine.h"
#include "ui/Palette.h"

namespace ui {
namespace {
using core::Eng;

// The tag of the dark layer's pieces: what the board looks through.
constexpr const char* kSpotlightTag = "GuideSpotlight";
constexpr float kBar = 8;  // the frame's thickness
constexpr eng::Color kFrameColor = palette::kGold;
}  // namespace

GuideView::GuideView() : eng::Node("guideView") {
    stretch = true;
    shade_ = eng::Color::Black(kDefaultAlpha);
    const char* names[4] = {"maskTop", "maskBottom", "maskLeft", "maskRight"};
    for (int i = 0; i < 4; ++i) {
        auto piece = Create<eng::Sprite>(names[i], eng::Shape::Rect, eng::Vec2{}, shade_);
        piece->SetRaycastTarget(true);  // catches presses even when fully transparent
        piece->SetTag(kSpotlightTag);
        pieces_[i] = piece;
    }
    flash = Create<eng::Node>("flash");
    for (int i = 0; i < 4; ++i)
        bars_[i] = flash->Create<eng::Sprite>("bar", eng::Shape::Rect, eng::Vec2{}, kFrameColor);
    Layout();
}

void GuideView::OnEnable() {
    // The frame flashes between its colour and clear every half second for as long as it shows.
    if (flashTween_) flashTween_->Kill();
    auto self = std::static_pointer_cast<GuideView>(shared_from_this());
    // The view holds the tween, so the callback captures a weak pointer; a strong one would close
    // a cycle that keeps both alive.
    std::weak_ptr<GuideView> weak = self;
    flashTween_ = Eng().tweens.Value(
        0, 1, 1.0,
        [weak](float k) {
            // The first half of each loop shows the frame, the second hides it: k = 0.25 gives the
            // frame colour, k = 0.75 a colour with zero alpha.
            if (auto v = weak.lock()) v->SetFrameColor(k < 0.5f ? kFrameColor : eng::Color{1, 1, 1, 0});
        },
        self);
    flashTween_->SetLoops(-1, eng::LoopType::Restart).SetEase(eng::Ease::Linear).SetTickRate(2);
    Layout();
}

void GuideView::OnDisable() {
    if (flashTween_) flashTween_->Kill();
    flashTween_.reset();
}

void GuideView::SetFrameColor(eng::Color c) {
    for (auto& bar : bars_) bar->color = c;
}

void GuideView::SetTargetRect(eng::Rect r) {
    rect = r;
    hasTarget_ = true;
    // The rectangle is a lower-left corner and a size: {100, 50, 200, 80} gives the centre (200,
    // 90). The target flag is set first because Layout draws a hole only with it.
    SetPos({r.x + r.w / 2, r.y + r.h / 2});
    SetSize({r.w, r.h});
}

void GuideView::ClearTarget() {
    // A shrink still running would go on changing the half extents after the target is gone.
    if (shrink_) shrink_->Kill();
    rect = {};
    hasTarget_ = false;
    Layout();
}

void GuideView::SetPos(eng::Vec2 center) {
    center_ = center;
    Layout();
}

// The hole closes in from the whole screen to the target on real time, so a paused or slowed
// game still shows where to look.
void GuideView::SetSize(eng::Vec2 target) {
    if (shrink_) shrink_->Kill();
    const eng::Vec2 screen = EffectiveSize();
    // These are half extents, so the hole starts at twice the screen's size. It then covers the
    // whole screen even when its centre lies on an edge.
    const eng::Vec2 from = screen, to = target * 0.5f;
    half_ = from;
    auto self = std::static_pointer_cast<GuideView>(shared_from_this());
    std::weak_ptr<GuideView> weak = self;
    shrink_ = Eng().tweens.Value(
        0, 1, kShrinkSeconds,
        [weak, from, to](float k) {
            if (auto v = weak.lock()) {
                v->half_ = eng::Lerp(from, to, k);
                v->Layout();
            }
        },
        self);
    shrink_->SetEase(eng::Ease::Linear).SetClock(eng::Clock::Real);
    // The frame takes the target's size at once; only the hole moves in.
    frame_ = target + eng::Vec2{kFrameMargin, kFrameMargin};
    Layout();
}

void GuideView::SetAllTransparency() {
    // Only the colour changes: the pieces keep their places and the flashing frame stays.
    shade_ = eng::Color::Black(0);
    for (auto& p : pieces_) p->color = shade_;
}

void GuideView::SetDefultTransparency() {
    shade_ = eng::Color::Black(kDefaultAlpha);
    for (auto& p : pieces_) p->color = shade_;
}

// Not clamped to the screen, so it can reach past the edges while the hole closes in.
eng::Rect GuideView::Hole() const {
    if (!hasTarget_) return {};
    return {center_.x - half_.x, center_.y - half_.y, half_.x * 2, half_.y * 2};
}

// The screen's size is known once the view is on a canvas, and changes with the window.
void GuideView::Update(double) {
    const eng::Vec2 s = EffectiveSize();
    if (s.x != laidOutFor_.x || s.y != laidOutFor_.y) Layout();
}

void GuideView::Layout() {
    const eng::Vec2 s = EffectiveSize();
    laidOutFor_ = s;
    const float left = -s.x / 2, right = s.x / 2, bottom = -s.y / 2, top = s.y / 2;
    auto place = [](eng::Sprite& piece, float x0, float y0, float x1, float y1) {
        // A hole that touches a screen edge leaves no room on that side, and that piece is
        // switched off until a later layout gives it an area.
        const bool empty = x1 <= x0 || y1 <= y0;
        piece.SetActive(!empty);
        if (empty) return;
        piece.size = {x1 - x0, y1 - y0};
        piece.position = {(x0 + x1) / 2, (y0 + y1) / 2};
    };
    flash->SetActive(hasTarget_);
    const eng::Vec2 fh = frame_ * 0.5f;
    // Each bar is centred on the frame's edge and runs half a thickness past both ends, which
    // fills the corners: a frame 234 wide gets bars 242 long.
    bars_[0]->size = bars_[1]->size = {frame_.x + kBar, kBar};
    bars_[2]->size = bars_[3]->size = {kBar, frame_.y + kBar};
    bars_[0]->position = center_ + eng::Vec2{0, fh.y};
    bars_[1]->position = center_ - eng::Vec2{0, fh.y};
    bars_[2]->position = center_ - eng::Vec2{fh.x, 0};
    bars_[3]->position = center_ + eng::Vec2{fh.x, 0};
    if (!hasTarget_) {
        // Without a target the first piece alone covers the screen.
        place(*pieces_[0], left, bottom, right, top);
        for (int i = 1; i < 4; ++i) pieces_[i]->SetActive(false);
        return;
    }
    // Clamping keeps the pieces inside the screen; a hole wholly past the right edge collapses to
    // zero width there.
    const float hx0 = std::clamp(center_.x - half_.x, left, right),
                hx1 = std::clamp(center_.x + half_.x, left, right);
    const float hy0 = std::clamp(center_.y - half_.y, bottom, top),
                hy1 = std::clamp(center_.y + half_.y, bottom, top);
    // Top and bottom take the full width, left and right only the hole's height, so the
    // translucent pieces never overlap into darker bands.
    place(*pieces_[0], left, hy1, right, top);
    place(*pieces_[1], left, bottom, right, hy0);
    place(*pieces_[2], left, hy0, hx0, hy1);
    place(*pieces_[3], hx1, hy0, right, hy1);
}

bool GuideView::IsSpotlight(const eng::Node* node) {
    return node && node->Tag() == kSpotlightTag;
}

eng::Rect GuideView::RectOf(const eng::Node& node) {
    const eng::Vec2 s = node.EffectiveSize();
    const eng::Vec2 k = node.WorldScale();
    const eng::Vec2 lo = node.TransformPoint({-node.pivot.x * s.x, -node.pivot.y * s.y});
    return {lo.x, lo.y, s.x * k.x, s.y * k.y};
}

}  // namespace ui
