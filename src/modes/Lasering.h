// A beam drawn as a line 2 units wide from the node to `to` (its local space), its stripes
// scrolling along the beam: the texture offset moves by -0.03 every frame while it is
// enabled.
#pragma once

#include "engine/Node.h"

namespace modes {

class Lasering : public eng::Node {
  public:
    explicit Lasering(std::string name = "Lasering");

    static constexpr float kWidth = 2;
    static constexpr float kScrollPerFrame = -0.03f;
    eng::Vec2 to{0, 10};
    // Beam length covered by one repeat of the stripes.
    float stripeLength = 4;
    // Texture offset along the beam, in repeats of the stripes.
    float offsetX = 0;

    void Update(double dt) override;
    void Draw(eng::DrawContext& ctx) const override;
};

}  // namespace modes
