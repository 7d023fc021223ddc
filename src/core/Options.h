// Command-line options of `redtile`. Each subsystem declares the options it reads where it
// uses them (REDTILE_OPTION), so --help lists every option with its default and nothing
// central needs editing. Parsed values land in WorldOptions::settings under the option name.
#pragma once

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
};

void RegisterOption(OptionSpec option);
const std::vector<OptionSpec>& AllOptions();

namespace detail {
struct OptionRegistrar {
    explicit OptionRegistrar(OptionSpec s) { RegisterOption(std::move(s)); }
};
}  // namespace detail

}  // namespace core

#define REDTILE_OPTION_CONCAT_INNER(a, b) a##b
#define REDTILE_OPTION_CONCAT(a, b) REDTILE_OPTION_CONCAT_INNER(a, b)
// REDTILE_OPTION("server", "URL", "http://127.0.0.1:18080/", "the game server to talk to");
#define REDTILE_OPTION(name, valueName, def, help)                      \
    static const ::core::detail::OptionRegistrar REDTILE_OPTION_CONCAT( \
        redtileOption_, __LINE__)(::core::OptionSpec{name, valueName, def, help, false})
#define REDTILE_SIM_OPTION(name, valueName, def, help)                  \
    static const ::core::detail::OptionRegistrar REDTILE_OPTION_CONCAT( \
        redtileOption_, __LINE__)(::core::OptionSpec{name, valueName, def, help, true})
