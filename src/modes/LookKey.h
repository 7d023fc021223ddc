// The name of a drawn look for the renderer's cache (eng::Renderer::FillShape): FNV-1a over
// the numbers that decide its triangles, so the same numbers give the same look.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

namespace modes {

inline uint64_t LookKey(std::initializer_list<float> values) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (float f : values) {
        const uint32_t v = std::bit_cast<uint32_t>(f == 0 ? 0.f : f);
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

}  // namespace modes
