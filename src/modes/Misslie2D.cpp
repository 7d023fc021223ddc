/*
 * Flies straight at its target, turning at once to face it each frame while speeding up to a
 * limit. Contact or the end of its lifetime explodes it, after which Update does nothing until
 * ReInit.
 */
#include "modes/Misslie2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace modes {

Misslie2D::Misslie2D(std::string name) : eng::Node(std::move(name)) {}

void Misslie2D::ReInit() {
    // Speed, rotation and target carry over into the next flight.
    exploded = false;
    runTime = 0;
}

void Misslie2D::Explode() {
    exploded = true;
    onExplode.Invoke();
}

void Misslie2D::Update(double dt) {
    if (exploded) return;
    runTime += static_cast<float>(dt);
    if (runTime > LifeTime) {
        Explode();
        return;
    }
    const eng::Vec2 at = WorldPosition();
    if (auto aim = target.lock()) {
        const eng::Vec2 to = aim->WorldPosition() - at;
        // A radius of 0 or less turns contact off, leaving only the lifetime.
        if (hitRadius > 0 && to.Length() <= hitRadius) {
            Explode();
            return;
        }
        // Facing is the local up: rotation 0 points along +y.
        if (to.Length() > 0) rotation = std::atan2(to.y, to.x) * 180 / std::numbers::pi_v<float> - 90;
    }
    speed = std::min(speed + AddSpeed * static_cast<float>(dt), MaxSpeed);
    const float rad = (rotation + 90) * std::numbers::pi_v<float> / 180;
    SetWorldPosition(at + eng::Vec2{std::cos(rad), std::sin(rad)} * (speed * static_cast<float>(dt)));
}

}  // namespace modes
