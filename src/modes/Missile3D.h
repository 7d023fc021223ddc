// A homing projectile that climbs before it homes: for AccelerationPeriod seconds it heads
// straight up, then towards its target, turning no faster than MaximumRotationSpeed allows at
// its speed (slow missiles turn tightly, fast ones wide); it speeds up by AcceleratedVeocity a
// second up to MaximumVelocity. It explodes on the target or when MaximumLifeTime is over;
// the object then stops flying and goes 3 seconds later, so its trail can fade. It flies in
// the plane of the board (the facing is the local up).
#pragma once

#include <memory>

#include "engine/Node.h"
#include "engine/Observable.h"

namespace modes {

class Missile3D : public eng::Node {
  public:
    explicit Missile3D(std::string name = "Missile3D");

    float AccelerationPeriod = 0.5f;
    float MaximumRotationSpeed = 120;
    float AcceleratedVeocity = 12.8f;
    float MaximumVelocity = 30;
    float MaximumLifeTime = 8;
    static constexpr double kDestroyAfter = 3;

    std::weak_ptr<eng::Node> target;
    // Distance at which it counts as in contact with the target.
    float hitRadius = 0.5f;

    float age = 0;
    float velocity = 0;
    // Set when it has exploded: it no longer flies and catches no presses.
    bool exploded = false;
    eng::Event<> onExplode;

    void Update(double dt) override;
    // Unit vector it flies along.
    eng::Vec2 Facing() const;

  private:
    void Explode();
    double sinceExplosion_ = 0;
};

}  // namespace modes
