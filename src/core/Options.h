// Command-line options of `redtile`. Each subsystem declares the options it reads where it
// uses them (REDTILE_OPTION), so --help lists every option with its default and nothing
// central needs editing. Parsed values land in WorldOptions::settings under the option name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace core {

struct OptionSpec {
    std::string name;          // without the leading dashes: "server"
    std::string valueName;     // "URL"; empty for a flag (stored as "1")
    std::string defaultValue;  // shown in --help; also the value when not given (unless empty)
    std::string help;
    bool simOnly = false;  // listed under `redtile sim --help`
    // What a given value must be: empty when it is fine, else the rule it breaks ("a whole
    // number"), which the command line reports as "--name needs <rule>, not '<value>'".
    std::function<std::string(const std::string&)> check;
};

// Checks for OptionSpec::check.
// A whole number 0, 1, 2, ...
std::function<std::string(const std::string&)> WholeNumber();
// A number of seconds above 0 and at most `most`.
std::function<std::string(const std::string&)> Seconds(double most);
// One of the given words.
std::function<std::string(const std::string&)> OneOf(std::vector<std::string> words);

void RegisterOption(OptionSpec option);
const std::vector<OptionSpec>& AllOptions();

namespace detail {
inline OptionSpec MakeOption(std::string name, std::string valueName, std::string def, std::string help,
                             bool simOnly, std::function<std::string(const std::string&)> check = {}) {
    return OptionSpec{std::move(name), std::move(valueName), std::move(def), std::move(help),
                      simOnly,         std::move(check)};
}
struct OptionRegistrar {
    explicit OptionRegistrar(OptionSpec s) { RegisterOption(std::move(s)); }
};
}  // namespace detail

}  // namespace core

#define REDTILE_OPTION_CONCAT_INNER(a, b) a##b
#define REDTILE_OPTION_CONCAT(a, b) REDTILE_OPTION_CONCAT_INNER(a, b)
// REDTILE_OPTION("server", "URL", "http://127.0.0.1:18080/", "the game server to talk to");
// REDTILE_OPTION("frames", "N", "0", "run N frames", core::WholeNumber());   // with a check
#define REDTILE_OPTION(name, valueName, def, help, ...)                                           \
    static const ::core::detail::OptionRegistrar REDTILE_OPTION_CONCAT(redtileOption_, __LINE__)( \
        ::core::detail::MakeOption(name, valueName, def, help, false __VA_OPT__(, ) __VA_ARGS__))
#define REDTILE_SIM_OPTION(name, valueName, def, help, ...)                                       \
    static const ::core::detail::OptionRegistrar REDTILE_OPTION_CONCAT(redtileOption_, __LINE__)( \
        ::core::detail::MakeOption(name, valueName, def, help, true __VA_OPT__(, ) __VA_ARGS__))
