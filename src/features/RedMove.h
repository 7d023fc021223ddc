// A one-shot collect effect: a red envelope that shrinks away into a HUD counter. Once placed it
// remembers its scale and position and hides (Init); each time it is shown it moves onto its
// target and shrinks to nothing in 1.5 s, then hides and takes its scale and position back.
// The classic level shows one when a level envelope is put aside (it flies to the stored
// envelopes' button).
#pragma once

#include <memory>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Tween.h"

namespace features {

class RedMove : public eng::Sprite {
  public:
    RedMove();

    std::weak_ptr<eng::Node> target;
    eng::Vec2 defScale{1, 1};
    eng::Vec2 defPos;  // world position

    static constexpr double kSeconds = 1.5;

    // Call once it is where it starts from.
    void Init();
    // Shows it again from the start, whether or not a flight is under way.
    void Play();

    void OnEnable() override;
    void OnDisable() override;

  private:
    void Restore();
    eng::TweenPtr move_, shrink_;
};

}  // namespace features
