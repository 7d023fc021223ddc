// Game time as the frame loop advances it. Production steps it by the display's frame time;
// tests and the headless runner step it by any amount without sleeping.
#pragma once

#include <cstdint>

namespace eng {

// Which clock a wait or tween runs on: game time follows timeScale, real time does not.
enum class Clock { Game, Real };

struct GameTime {
    double delta = 0;      // game seconds of the current frame
    double total = 0;      // game seconds since start
    double realDelta = 0;  // unscaled seconds of the current frame
    double realTotal = 0;
    uint64_t frame = 0;  // frames stepped so far
    double timeScale = 1;

    double Now(Clock c) const { return c == Clock::Game ? total : realTotal; }

    void Advance(double seconds) {
        realDelta = seconds;
        realTotal += seconds;
        delta = seconds * timeScale;
        total += delta;
        ++frame;
    }
};

}  // namespace eng
