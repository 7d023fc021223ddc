#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

#include "app/GameTitle.h"
#include "core/Options.h"
#include "core/Sim.h"
#include "core/World.h"

namespace app {

// The options of the game itself; subsystems declare theirs next to the code that reads them
// (--server in net/HttpRequester.cpp, for one).
REDTILE_OPTION("help", "", "", "show this help and exit");
REDTILE_OPTION("headless", "", "",
               "run without a window or sound; frames are stepped at 1/60 s without sleeping");
REDTILE_OPTION("frames", "N", "0", "run N frames, then exit (0: until the window is closed; headless: 120)",
               core::WholeNumber());
REDTILE_OPTION("screenshot", "FILE", "", "write a PNG of the last frame (needs no display)");
REDTILE_OPTION("data-dir", "DIR", core::DefaultDataDir(), "where the player's data is kept");
REDTILE_OPTION("assets", "DIR", core::DefaultAssetsDir(),
               "the assets folder (another one for designers and tests)");
REDTILE_OPTION("seed", "N", "0", "seed of the random source (0: from the clock; sim: 1)",
               core::WholeNumber());
REDTILE_OPTION("scene", "NAME", "LoadingScene", "the scene the game starts in");
REDTILE_SIM_OPTION("script", "FILE", "", "read the commands from FILE instead of standard input");

namespace {

// The value of a flag that is given. (A named string, not a literal assigned in place: GCC 12
// warns falsely about the literal assignment in this file.)
const std::string kOn(1, '1');

// Options that only mean something with a window or a frame count; the runner ignores them.
bool WindowOnly(const std::string& name) {
    return name == "headless" || name == "frames" || name == "help";
}

const core::OptionSpec* Find(const std::string& name) {
    for (auto& s : core::AllOptions())
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<const core::OptionSpec*> Sorted(bool simOnly) {
    std::vector<const core::OptionSpec*> out;
    for (auto& s : core::AllOptions())
        if (s.simOnly == simOnly) out.push_back(&s);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

// `defaults` replaces the default shown for an option (the runner's differ from the game's).
void List(std::ostringstream& s, const std::vector<const core::OptionSpec*>& options,
          const std::map<std::string, std::string>& defaults = {}) {
    for (auto* o : options) {
        std::string left = "  --" + o->name + (o->valueName.empty() ? "" : " " + o->valueName);
        s << left;
        s << std::string(left.size() < 24 ? 24 - left.size() : 1, ' ');
        s << o->help;
        if (auto d = defaults.find(o->name); d != defaults.end())
            s << " (default: " << d->second << ")";
        else if (o->valueName.empty())
            s << " (default: off)";
        else if (!o->defaultValue.empty())
            s << " (default: " << o->defaultValue << ")";
        else
            s << " (default: none)";
        s << "\n";
    }
}

}  // namespace

std::string CommandLine::Value(const std::string& name, const std::string& def) const {
    auto it = values.find(name);
    return it == values.end() ? def : it->second;
}

bool ParseCount(const std::string& text, unsigned long long& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// CLI11 does the parsing; the messages stay the game's own, naming the option and the rule.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    std::vector<std::string> rest = args;
    if (!rest.empty() && rest.front() == "sim") {
        cl.sim = true;
        rest.erase(rest.begin());
    }
    for (auto& option : core::AllOptions())
        if (!option.defaultValue.empty() && !option.valueName.empty())
            cl.values[option.name] = option.defaultValue;
    const std::string program = cl.sim ? "redtile sim" : "redtile";

    CLI::App cli(program);
    cli.set_help_flag();  // --help is an option of the registry like any other; HelpText writes it
    cli.allow_extras();   // reported below in the game's words
    std::vector<std::pair<const core::OptionSpec*, CLI::Option*>> parsed;
    for (auto& declared : core::AllOptions()) {
        if (declared.simOnly && !cl.sim) continue;
        std::string names = "--" + declared.name + (declared.name == "help" ? ",-h" : "");
        CLI::Option* option = nullptr;
        if (declared.valueName.empty()) {
            option = cli.add_flag(names)->disable_flag_override();
        } else {
            option = cli.add_option(names)->type_name(declared.valueName);
            option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);  // the last one given counts
            if (declared.check)
                option->check(CLI::Validator(
                    [check = declared.check](std::string& value) {
                        std::string rule = check(value);
                        return rule.empty() ? rule : "needs " + rule + ", not '" + value + "'";
                    },
                    ""));
        }
        parsed.emplace_back(&declared, option);
    }

    // CLI11 wants the arguments last to first.
    std::vector<std::string> reversed(rest.rbegin(), rest.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // CLI11 names the option first: "--frames: 1 required N missing",
        // "help was given a disallowed flag override", "--seed: needs a whole number, not '-3'".
        std::string what = e.what();
        std::string name = what.substr(0, what.find_first_of(": "));
        if (name.rfind("--", 0) == 0) name = name.substr(2);
        const core::OptionSpec* declared = Find(name);
        if (!declared) {
            cl.error = program + ": " + what + " (see " + program + " --help)";
        } else if (dynamic_cast<const CLI::ValidationError*>(&e)) {
            cl.error = program + ": --" + name + " " + what.substr(what.find(": ") + 2);
        } else if (declared->valueName.empty()) {
            cl.error = program + ": --" + name + " takes no value";
        } else {
            cl.error = program + ": --" + name + " needs a value (" + declared->valueName + ")";
        }
        return cl;
    }
    if (auto extras = cli.remaining(); !extras.empty()) {
        const std::string& arg = extras.front();
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            cl.error = program + ": unexpected argument '" + arg + "' (see " + program + " --help)";
            return cl;
        }
        std::string name =
            arg.substr(2, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 2);
        const core::OptionSpec* declared = Find(name);
        if (declared && declared->simOnly && !cl.sim)
            cl.error =
                "redtile: --" + name + " is an option of the scenario runner (redtile sim --" + name + ")";
        else
            cl.error = program + ": unknown option '--" + name + "' (see " + program + " --help)";
        return cl;
    }
    for (auto& [declared, option] : parsed) {
        if (option->count() == 0) continue;
        cl.given.insert(declared->name);
        cl.values[declared->name] = declared->valueName.empty() ? kOn : option->results().back();
    }
    return cl;
}

std::string HelpText(bool sim) {
    std::ostringstream s;
    if (sim) {
        s << "redtile sim: the scenario runner of " << kGameTitle << ".\nUsage: redtile sim [options]\n\n"
          << core::SimHelp() << "\nOptions of the runner:\n";
        List(s, Sorted(true));
        std::vector<const core::OptionSpec*> game;
        for (auto* o : Sorted(false))
            if (!WindowOnly(o->name)) game.push_back(o);
        s << "\nOptions shared with the game (the runner keeps its data in memory unless --data-dir is "
             "given):\n";
        List(s, game, {{"data-dir", "none, the runner keeps its data in memory"}});
        return s.str();
    }
    s << "redtile: " << kGameTitle
      << ", a tile puzzle with red envelopes.\n\n"
         "Usage: redtile [options]\n"
         "       redtile sim [options]   the scenario runner (JSON lines in and out; see redtile sim "
         "--help)\n\n"
         "Options:\n";
    List(s, Sorted(false));
    return s.str();
}

core::WorldOptions MakeWorldOptions(const CommandLine& cl) {
    core::WorldOptions o;
    o.settings = cl.values;
    o.assetsDir = cl.Value("assets");
    unsigned long long seed = 0;
    ParseCount(cl.Value("seed", "0"), seed);
    o.seed = seed;
    if (cl.sim) {
        o.headless = true;
        o.inMemory = !cl.Has("data-dir");
        if (!cl.Has("seed")) o.seed = 1;
        o.dataDir = o.inMemory ? std::string() : cl.Value("data-dir");
        o.settings["seed"] = std::to_string(o.seed);
        o.settings["headless"] = kOn;
        // A scenario must answer the same whatever happens to run on this machine: the runner
        // talks to a game server only when given one.
        if (!cl.Has("server")) o.settings["server"] = "";
    } else {
        o.headless = cl.Has("headless");
        o.dataDir = cl.Value("data-dir");
    }
    return o;
}

}  // namespace app
