/*
 * Keeps the registered command-line options in one list and builds the checks their values must
 * pass. RegisterOption fills the list, AllOptions reads it, and a check answers an empty string
 * for a good value or the broken rule's wording.
 */
#include "core/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace core {
namespace {
// A local static is built on first use, so registrars in other files can add options during static
// initialisation, whatever their order.
std::vector<OptionSpec>& Registry() {
    static std::vector<OptionSpec> options;
    return options;
}
}  // namespace

void RegisterOption(OptionSpec option) {
    auto& r = Registry();
    // A repeated name replaces the earlier entry in its old place.
    auto it = std::find_if(r.begin(), r.end(), [&](auto& s) { return s.name == option.name; });
    if (it != r.end())
        *it = std::move(option);
    else
        r.push_back(std::move(option));
}

const std::vector<OptionSpec>& AllOptions() {
    return Registry();
}

std::function<std::string(const std::string&)> WholeNumber() {
    return [](const std::string& text) -> std::string {
        unsigned long long n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        // Reaching the end of the text rejects "12a"; a sign or a value too big for 64 bits fails
        // too.
        bool ok = !text.empty() && ec == std::errc() && end == text.data() + text.size();
        return ok ? "" : "a whole number";
    };
}

std::function<std::string(const std::string&)> Seconds(double most) {
    return [most](const std::string& text) -> std::string {
        char* end = nullptr;
        double v = text.empty() ? 0 : std::strtod(text.c_str(), &end);
        // strtod also accepts "inf" and "nan", hence the finite test.
        bool ok = !text.empty() && end && *end == 0 && std::isfinite(v) && v > 0 && v <= most;
        char rule[64];
        std::snprintf(rule, sizeof rule, "a number of seconds above 0 and at most %g", most);
        return ok ? "" : rule;
    };
}

std::function<std::string(const std::string&)> OneOf(std::vector<std::string> words) {
    return [words = std::move(words)](const std::string& text) -> std::string {
        if (std::find(words.begin(), words.end(), text) != words.end()) return "";
        // Three words a, b, c give "one of a, b or c".
        std::string rule = "one of";
        for (size_t i = 0; i < words.size(); ++i)
            rule += (i ? (i + 1 == words.size() ? " or " : ", ") : " ") + words[i];
        return rule;
    };
}

}  // namespace core
