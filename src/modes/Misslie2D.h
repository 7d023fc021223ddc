// A flat homing projectile: every frame it turns to face its target, speeds up by AddSpeed a
// second up to MaxSpeed and moves along its facing (its local up), until its lifetime is
// over. The versus scene launches a salvo of them at the loser's hit points on a knock-out.
#pragma once

#include <memory>

#include "engine/Node.h"
#include "engine/Observable.h"

namespace modes {

class Misslie2D : public eng::Node {
  public:
    explicit Misslie2D(std::string name = "Misslie2D");

    float LifeTime = 6;
    float AddSpeed = 100;
    float MaxSpeed = 500;
    // What it homes on; it flies straight on when there is none.
    std::weak_ptr<eng::Node> target;
    // Explodes on reaching the target within this distance (0: only its lifetime ends it).
    float hitRadius = 0;

    float speed = 0;
    float runTime = 0;
    bool exploded = false;
    // Fired once when it explodes, by its lifetime or on the target.
    eng::Event<> onExplode;

    // Ready to fly again: the exploded mark and the running time cleared.
    void ReInit();
    void Update(double dt) override;

  private:
    void Explode();
};

}  // namespace modes
