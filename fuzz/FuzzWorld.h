// What the fuzz targets share: the input as text, and one quiet game World (in-memory stores,
// headless) for the parsers that deliver into the game's services, made on the first input and
// kept for the whole run, as a game keeps it for a session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/World.h"
#include "engine/Log.h"

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline core::World& World() {
    static core::World* world = [] {
        eng::log::SetQuiet(true);
        core::WorldOptions o;
        o.inMemory = true;
        o.headless = true;
        o.seed = 1;
        return new core::World(o);  // never destroyed: the process ends with the fuzzer
    }();
    return *world;
}

// The log keeps what it says for the tests to read; a long run must not pile it up.
inline void ForgetLog() {
    eng::log::ClearCaptured();
}

}  // namespace fuzz
