// The flying box that zigzags across the level screen: from its start position it passes
// `fluctuate` points, alternately `inv` above and below its start height, to well past the
// screen's left edge, and back, for as long as it shows. A tap opens a box envelope through the
// claim dialogs; the box hides (its flight stops) and comes back 10 seconds after the result
// dialog opened or the envelope was closed unopened, flying again from its start position.
// The level screen owns it (features::AddLevelPickups).
#pragma once

#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"
#include "ui/ScreenReport.h"

namespace ui {
class BaseScene;
}

namespace features {

class FlyBox : public eng::Node, public ui::ReportsPickup {
  public:
    // `start`: the local start position, kept as starPos.
    explicit FlyBox(eng::Vec2 start);

    std::shared_ptr<eng::Button> btnClick;
    eng::Vec2 starPos;
    float inv = 200;      // how far above and below the start height it swings
    int fluctuate = 10;   // zigzag points per pass
    eng::TweenPtr tween;  // the running flight

    static constexpr double kPassSeconds = 20;
    static constexpr double kReturnSeconds = 10;
    static constexpr float kPastTheEdge = 150;

    // The points of one pass, in the parent's space: point i at
    // x = start.x − (start.x + screenWidth + 150) / fluctuate × (i + 1), y = start.y ± inv.
    static std::vector<eng::Vec2> FlightPath(eng::Vec2 start, float screenWidth, float inv, int fluctuate);

    // Each time it is shown: from starPos along the path and back, for ever.
    void StartFly();
    void OnClick() override;

    void OnEnable() override;
    void OnDisable() override;

  private:
    eng::Task Claim(ui::BaseScene& scene);
    eng::Task ShowAgainAfter(double seconds);
    void StopFly();
};

}  // namespace features
