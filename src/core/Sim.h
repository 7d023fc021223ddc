// The scenario runner `redtile sim`: JSON lines in, exactly one JSON line out per command,
// deterministic for a seed. It drives the real game headless through the real input path.
//
// Subsystems add their own commands and their own fields of `state` from the files that
// implement them:
//
//   REDTILE_SIM_COMMAND("tap", "{\"cmd\":\"tap\",\"x\":X,\"y\":Y} presses the centre of cell (x, y)",
//                       [](core::SimContext& ctx, const nlohmann::json& cmd) -> nlohmann::json { ... });
//   REDTILE_SIM_STATE("board", [](core::SimContext& ctx, nlohmann::json& state) { ... });
//   REDTILE_SIM_SETUP("host", [](core::SimContext& ctx) { ... });   // before the first command
//   REDTILE_SIM_HELP("state.hud", "...");   // a paragraph of --help after the commands
//
// A command answers a JSON object; "ok": true is added when it does not say otherwise.
// A bad field is reported by throwing core::SimError, which answers {"ok":false,"error":...}.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace eng {
class Node;
}

namespace core {
class World;

struct SimContext {
    World& world;
    bool quit = false;
    // Frame length of the runner's advance.
    double frameSeconds = 1.0 / 60.0;
    // Free slots for subsystems that keep runner state between commands.
    nlohmann::json scratch = nlohmann::json::object();
};

struct SimError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using SimCommand = std::function<nlohmann::json(SimContext&, const nlohmann::json&)>;
using SimState = std::function<void(SimContext&, nlohmann::json&)>;
using SimSetup = std::function<void(SimContext&)>;

void RegisterSimCommand(const std::string& name, const std::string& help, SimCommand fn);
void RegisterSimState(const std::string& name, SimState fn);
void RegisterSimSetup(const std::string& name, SimSetup fn);
// A paragraph of `redtile sim --help` after the commands, under its topic (names a command or
// a field of "state" reaches, and when a field appears), in topic order; several texts under one
// topic are listed a line each.
void RegisterSimHelp(const std::string& topic, const std::string& text);

// Help text listing every command.
std::string SimHelp();
// Runs commands from `in` until quit or end of input; answers on `out`. Returns 0.
int RunSim(World& world, std::istream& in, std::ostream& out);
// The same, with a step run after the set-ups and before the first command (the start scene:
// set-ups such as the scripted host and the start time must come before anything runs).
int RunSim(World& world, std::istream& in, std::ostream& out,
           const std::function<void(SimContext&)>& afterSetup);
// Runs every registered setup on a fresh context (RunSim does this before the first command).
void SetupSim(SimContext& ctx);
// One command line → one answer (used by RunSim and tests).
nlohmann::json RunSimLine(SimContext& ctx, const std::string& line);

// Field helpers for command handlers: the value, or SimError naming the field.
int SimInt(const nlohmann::json& cmd, const char* field);
double SimNumber(const nlohmann::json& cmd, const char* field);
std::string SimString(const nlohmann::json& cmd, const char* field);
// For commands that press a control: SimError naming it (`what`, e.g. "button btnOpen of
// Popups/OpenRedPopup4") when it is a button, toggle or slider that is disabled, since a
// press on it would do nothing and must not answer ok.
void SimRequireEnabled(const eng::Node& control, const std::string& what);

namespace detail {
struct SimRegistrar {
    SimRegistrar(const char* name, const char* help, SimCommand fn) {
        RegisterSimCommand(name, help, std::move(fn));
    }
    SimRegistrar(const char* name, SimState fn) { RegisterSimState(name, std::move(fn)); }
    SimRegistrar(const char* name, SimSetup fn, int) { RegisterSimSetup(name, std::move(fn)); }
    SimRegistrar(const char* topic, const char* text, int) { RegisterSimHelp(topic, text); }
};
}  // namespace detail

}  // namespace core

#define REDTILE_SIM_CONCAT_INNER(a, b) a##b
#define REDTILE_SIM_CONCAT(a, b) REDTILE_SIM_CONCAT_INNER(a, b)
#define REDTILE_SIM_COMMAND(name, help, ...)                                                           \
    static const ::core::detail::SimRegistrar REDTILE_SIM_CONCAT(redtileSimCmd_, __LINE__)(name, help, \
                                                                                           __VA_ARGS__)
#define REDTILE_SIM_STATE(name, ...)                                                          \
    static const ::core::detail::SimRegistrar REDTILE_SIM_CONCAT(redtileSimState_, __LINE__)( \
        name, ::core::SimState(__VA_ARGS__))
#define REDTILE_SIM_SETUP(name, ...)                                                          \
    static const ::core::detail::SimRegistrar REDTILE_SIM_CONCAT(redtileSimSetup_, __LINE__)( \
        name, ::core::SimSetup(__VA_ARGS__), 0)
#define REDTILE_SIM_HELP(topic, text) \
    static const ::core::detail::SimRegistrar REDTILE_SIM_CONCAT(redtileSimHelp_, __LINE__)(topic, text, 0)
