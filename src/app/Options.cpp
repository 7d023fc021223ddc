/*
 * Keeps the list of declared options, one entry per name: registering a name again replaces the
 * earlier entry in its place.
 */
#include "app/Options.h"

#include <algorithm>

namespace app {
namespace {
std::vector<OptionSpec>& Registry() {
    // Built on first use, so registrations made during static initialisation find it ready.
    static std::vector<OptionSpec> specs;
    return specs;
}
}  // namespace

void RegisterOption(OptionSpec spec) {
    auto& r = Registry();
    auto it = std::find_if(r.begin(), r.end(), [&](auto& s) { return s.name == spec.name; });
    if (it != r.end())
        *it = std::move(spec);
    else
        r.push_back(std::move(spec));
}

const std::vector<OptionSpec>& AllOptions() { return Registry(); }

}  // namespace app
