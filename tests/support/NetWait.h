// Waiting for answers of the real stand-in server in tests: frames are stepped (game time
// advances by 1/60 s each) while the socket answer is awaited in real time.
#pragma once

#include <chrono>
#include <thread>

#include "engine/Engine.h"
#include "support/TestWorld.h"

namespace testing_support {

template <class Pred>
bool StepUntil(TestWorld& w, Pred done, double realSeconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        w.Engine().Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testing_support
