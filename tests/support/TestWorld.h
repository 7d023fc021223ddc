// A fresh World for one test: in-memory stores, a fixed seed, game time the test advances.
#pragma once

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace testing_support {

inline core::WorldOptions TestOptions(uint64_t seed = 1) {
    core::WorldOptions o;
    o.inMemory = true;
    o.seed = seed;
    o.headless = true;
    return o;
}

class TestWorld : public core::World {
  public:
    explicit TestWorld(core::WorldOptions o = TestOptions()) : core::World(std::move(o)) {
        eng::log::SetQuiet(true);
        eng::log::ClearCaptured();
    }
    eng::Engine& E() { return Engine(); }
    // Runs 1/60-second frames for `seconds` of game time.
    void Advance(double seconds, double frame = 1.0 / 60.0) { Engine().Advance(seconds, frame); }
};

}  // namespace testing_support
