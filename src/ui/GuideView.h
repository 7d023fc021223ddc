// The tutorial's spotlight: a dark layer over the whole screen with a rectangular hole, and a
// frame that flashes around the hole. The dark layer is four pieces laid around the hole, so a
// press inside the hole reaches the widget beneath and a press anywhere else is caught; with no
// target the layer is whole and catches every press on the interface. The guide panel
// (UIGuidePanel) owns it. All rectangles are in canvas units.
//
// The board reads its own taps: a board scene treats a press that only the spotlight caught as
// a press on the board (IsSpotlight), so a guide never stops the player from tapping tiles.
#pragma once

#include <array>
#include <memory>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Tween.h"

namespace ui {

class GuideView : public eng::Node {
  public:
    GuideView();

    // How long the hole takes to close in from the whole screen to its target (real time).
    static constexpr double kShrinkSeconds = 0.5;
    // The flashing frame is this much larger than the target on each axis.
    static constexpr float kFrameMargin = 34;
    // The dark layer's alpha (120 of 255).
    static constexpr float kDefaultAlpha = 120.f / 255.f;

    // Remembers the rectangle and moves the hole onto it, closing in from the whole screen.
    void SetTargetRect(eng::Rect rect);
    // No target: the layer is whole (no hole) and catches every press.
    void ClearTarget();
    void SetPos(eng::Vec2 center);
    void SetSize(eng::Vec2 size);
    void SetAllTransparency();
    void SetDefultTransparency();

    bool HasTarget() const { return hasTarget_; }
    // The target rectangle (empty without a target).
    eng::Rect rect;
    // The hole as it is drawn now (while it closes in, larger than the target).
    eng::Rect Hole() const;

    // The flashing frame: four bars around the hole.
    std::shared_ptr<eng::Node> flash;

    // Whether a node the hit test answered is a piece of a spotlight's dark layer.
    static bool IsSpotlight(const eng::Node* node);
    // A canvas node's bounds in canvas units (position, size and scale of the whole chain).
    static eng::Rect RectOf(const eng::Node& node);

    void Update(double dt) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Layout();
    void SetFrameColor(eng::Color c);
    std::array<std::shared_ptr<eng::Sprite>, 4> pieces_;  // above, below, left, right of the hole
    std::array<std::shared_ptr<eng::Sprite>, 4> bars_;    // of the flashing frame, same order
    eng::Vec2 center_;
    eng::Vec2 half_;        // half extents of the hole as drawn
    eng::Vec2 frame_;       // the flashing frame's size
    eng::Vec2 laidOutFor_;  // the screen size the pieces were laid out for
    bool hasTarget_ = false;
    eng::Color shade_;
    eng::TweenPtr shrink_, flashTween_;
};

}  // namespace ui
