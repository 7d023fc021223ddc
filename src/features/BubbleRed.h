// The bubble red envelope that drifts about the level screen: it moves in straight lines between
// random points on the edges of its rectangle (never twice on the same edge) or, when it does not
// drift, bobs where it is. A tap opens a bubble envelope through the claim dialogs; the bubble
// hides meanwhile (its movement goes on) and shows again 3 seconds after the result dialog
// opened or the envelope was closed unopened. The level screen owns it (features::AddLevelPickups).
#pragma once

#include <array>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"
#include "ui/ScreenReport.h"

namespace ui {
class BaseScene;
}

namespace features {

class BubbleRed : public eng::Button, public ui::ReportsPickup {
  public:
    BubbleRed();

    // ---- settings (the scene's) ----
    eng::Rect areaTarget;   // the rectangle it moves in, in its parent's space
    float speed = 150;      // units per second
    bool isMoveing = true;  // drift between edge points, or bob in place

    static constexpr double kReturnSeconds = 3;

    // ---- state ----
    std::array<float, 4> points{};  // left, right, bottom, top bounds around the area's centre
    int lastPointIndx = 0;          // the edge used last: 0 left, 1 right, 2 bottom, 3 top
    eng::TweenPtr tween;

    // Once placed: the bounds, a first edge, then the drift (or the bob).
    void Begin();
    void Next();
    void Wave();
    // A point on edge `index`, in the parent's space.
    eng::Vec2 GetPos(int index);
    void OnClick() override;
    // Kept for the scene's wiring; nothing calls it.
    void SetAction(std::function<void()> action) { action_ = std::move(action); }

  protected:
    void OnDestroyed() override;

  private:
    eng::Task Claim(ui::BaseScene& scene);
    eng::Task ShowAgainAfter(double seconds);
    std::function<void()> action_;
};

}  // namespace features
