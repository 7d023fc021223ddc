/*
 * Advances a homing projectile one frame at a time: lifetime and contact checks come first, then
 * the turn, the speed-up and the move. Once exploded, Update only counts down to Destroy.
 */
#include "modes/Missile3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace modes {
namespace {

constexpr float kDegrees = 180 / std::numbers::pi_v<float>;

// Rotation 0 faces +y, hence the 90 degrees: a vector along +x gives -90.
float Heading(eng::Vec2 v) {
    return std::atan2(v.y, v.x) * kDegrees - 90;
}

// The signed smallest turn from `from` to `to`, in degrees.
float Turn(float from, float to) {
    // From 170 to -170 the difference is -340, which becomes a turn of 20.
    float d = std::fmod(to - from, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

Missile3D::Missile3D(std::string name) : eng::Node(std::move(name)) {}

eng::Vec2 Missile3D::Facing() const {
    const float rad = (rotation + 90) / kDegrees;
    return {std::cos(rad), std::sin(rad)};
}

void Missile3D::Explode() {
    exploded = true;
    SetRaycastTarget(false);
    onExplode.Invoke();
}

void Missile3D::Update(double dt) {
    const float step = static_cast<float>(dt);
    if (exploded) {
        if ((sinceExplosion_ += dt) >= kDestroyAfter) Destroy();
        return;
    }
    age += step;
    if (age > MaximumLifeTime) {
        Explode();
        return;
    }
    const eng::Vec2 at = WorldPosition();
    auto aim = target.lock();
    if (aim && (aim->WorldPosition() - at).Length() <= hitRadius) {
        Explode();
        return;
    }
    float heading = rotation;
    // The climb overrides homing, but contact still counts during it. Without a target the current
    // heading stays.
    if (aim) heading = age < AccelerationPeriod ? 0.f : Heading(aim->WorldPosition() - at);
    const float angle = std::abs(Turn(rotation, heading));
    // Proportional to speed: 15 of 30 gives 60 degrees a second, and a standstill gives no turn.
    const float turnRate = MaximumRotationSpeed * velocity / MaximumVelocity;
    if (turnRate > 0) {
        // Seconds the whole turn would take; the step's share of it is capped at 1 to prevent
        // overshoot.
        const float r = angle / turnRate;
        // In the plane a spherical interpolation of the facing is a turn by that fraction.
        rotation = r < 0.001f ? heading : rotation + Turn(rotation, heading) * std::min(1.f, step / r);
    }
    velocity = std::min(velocity + AcceleratedVeocity * step, MaximumVelocity);
    SetWorldPosition(at + Facing() * (velocity * step));
}

}  // namespace modes
