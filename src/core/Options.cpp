#include "core/Options.h"

#include <algorithm>

namespace core {
namespace {
std::vector<OptionSpec>& Registry() {
    static std::vector<OptionSpec> options;
    return options;
}
}  // namespace

void RegisterOption(OptionSpec option) {
    auto& r = Registry();
    auto it = std::find_if(r.begin(), r.end(), [&](auto& s) { return s.name == option.name; });
    if (it != r.end())
        *it = std::move(option);
    else
        r.push_back(std::move(option));
}

const std::vector<OptionSpec>& AllOptions() {
    return Registry();
}

}  // namespace core
