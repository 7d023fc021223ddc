// 32-bit sums that stop at the limits instead of wrapping: a score near 2^31 stays the
// largest score rather than turning into a large negative one on the next tap.
#pragma once

#include <cstdint>
#include <limits>

namespace util {

// a + b, held at INT32_MIN or INT32_MAX when the true sum lies beyond; `clamped` (when given)
// tells whether it did.
inline int32_t SaturatingAdd(int32_t a, int32_t b, bool* clamped = nullptr) {
    int32_t sum = 0;
    bool over = __builtin_add_overflow(a, b, &sum);
    if (clamped) *clamped = over;
    if (!over) return sum;
    return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

}  // namespace util
