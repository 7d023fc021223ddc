// One seeded random source per world, so a run is repeatable for a seed.
// Ranges follow one rule: an integer range excludes its upper bound (Range(0, 5) is 0..4)
// unless the caller asks for RangeInclusive; a float range includes both ends.
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class Random {
  public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}

    void Seed(uint64_t seed) { gen_.seed(seed); }

    // min <= r < max; answers min when the range is empty.
    int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(gen_);
    }
    // min <= r <= max.
    int RangeInclusive(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max)(gen_);
    }
    // min <= r <= max.
    float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.f))(gen_);
    }
    // 0 <= r <= 1.
    float Value() { return Range(0.f, 1.f); }

    std::mt19937_64& Generator() { return gen_; }

  private:
    std::mt19937_64 gen_;
};

}  // namespace eng
