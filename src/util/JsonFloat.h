// A 32-bit float as the JSON number of its shortest text (0.3f writes 0.3, not
// 0.30000001192092896); reading it back as a float gives the same value.
#pragma once

#include <fmt/format.h>

#include <string>

namespace util {

inline double JsonFloat(float f) {
    return std::stod(fmt::format("{}", f));
}

}  // namespace util
