// Parsing `redtile [options]` and `redtile sim [options]` against the option registry
// (REDTILE_OPTION), and the --help texts. Pure, so the tests check it without a process.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace core {
struct WorldOptions;
}

namespace app {

struct CommandLine {
    bool sim = false;  // `redtile sim ...`
    // Every option's value: the one given, else its non-empty default. Flags given are "1".
    std::map<std::string, std::string> values;
    std::set<std::string> given;
    // Set when the command line is wrong; the caller prints it and exits with code 2.
    std::string error;

    bool Has(const std::string& name) const { return given.count(name) > 0; }
    std::string Value(const std::string& name, const std::string& def = {}) const;
};

// `args` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The help of the game (sim false) or of the scenario runner: every option with its default.
std::string HelpText(bool sim);

// The World's options from a parsed command line: the typed fields (assets, data directory,
// seed, headless) and every value under its option name in `settings`. The scenario runner
// uses in-memory stores unless --data-dir is given, and seed 1 unless --seed is.
core::WorldOptions MakeWorldOptions(const CommandLine& cl);

// A non-negative whole number, or false.
bool ParseCount(const std::string& text, unsigned long long& out);

}  // namespace app
