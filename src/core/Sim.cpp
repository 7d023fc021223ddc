/*
 * Runs a scenario: each non-blank input line is parsed as a JSON command, looked up by name, and
 * answered with one JSON line. Commands, state reporters, setups and help topics sit in registries
 * that other code fills through the RegisterSim functions. RunSim first runs the setups, then the
 * caller's hook, then loops until input ends or a command sets quit. Command functions report bad
 * input by throwing SimError, which RunSimLine turns into an error answer, so a failed command
 * does not end the run.
 */
#include "core/Sim.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace core {
namespace {

struct CommandEntry {
    std::string help;
    SimCommand fn;
};

// The registries are local statics, built on first use, so a registration made during static
// initialisation finds its container ready. This map is ordered by name, which also sorts the
// commands in the help.
std::map<std::string, CommandEntry>& Commands() {
    static std::map<std::string, CommandEntry> m;
    return m;
}
// A vector keeps registration order, and State calls the reporters in that order; the stored name
// is not used as a key.
std::vector<std::pair<std::string, SimState>>& States() {
    static std::vector<std::pair<std::string, SimState>> v;
    return v;
}
std::map<std::string, std::vector<std::string>>& HelpTopics() {
    static std::map<std::string, std::vector<std::string>> m;
    return m;
}
std::vector<std::pair<std::string, SimSetup>>& Setups() {
    static std::vector<std::pair<std::string, SimSetup>> v;
    return v;
}

nlohmann::json Advance(SimContext& ctx, const nlohmann::json& cmd) {
    // "frames" wins when both fields are given, and "seconds" is then not read.
    if (cmd.contains("frames")) {
        // Exact frames, as a recorded session steps them: N frames of "dt" seconds each.
        int frames = SimInt(cmd, "frames");
        // The limit is one day at 60 frames a second: 24 × 3600 × 60 = 5184000.
        if (frames < 0 || frames > 24 * 3600 * 60) throw SimError("frames must be between 0 and 5184000");
        double dt = cmd.contains("dt") ? SimNumber(cmd, "dt") : ctx.frameSeconds;
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        // Zero is allowed.
        if (!(dt >= 0 && dt <= 600)) throw SimError("dt must be between 0 and 600 seconds");
        for (int i = 0; i < frames; ++i) ctx.world.Engine().Step(dt);
        return {{"time", ctx.world.Engine().time.total}};
    }
    double s = SimNumber(cmd, "seconds");
    if (s < 0 || s > 24 * 3600) throw SimError("seconds must be between 0 and 86400");
    ctx.world.Engine().Advance(s, ctx.frameSeconds);
    return {{"time", ctx.world.Engine().time.total}};
}

nlohmann::json State(SimContext& ctx, const nlohmann::json&) {
    nlohmann::json state = nlohmann::json::object();
    // Reporters all write into the same object. The fields set below come afterwards, so "time",
    // "sounds" and "log" replace anything a reporter stored under those names.
    for (auto& [name, fn] : States()) fn(ctx, state);
    auto& engine = ctx.world.Engine();
    state["time"] = engine.time.total;
    // Sounds and captured log entries are taken, not just read: asking for the state twice in a
    // row does not repeat them.
    state["sounds"] = engine.audio.TakePlayed();
    nlohmann::json log = nlohmann::json::array();
    for (auto& e : eng::log::TakeCaptured())
        log.push_back({{"level", e.level == eng::LogLevel::Error ? "error" : "warning"}, {"text", e.text}});
    state["log"] = log;
    return state;
}

// The initialiser registers the built-in commands as a side effect; the bool exists only to give
// it something to initialise.
const bool kBuiltins = [] {
    RegisterSimCommand(
        "advance",
        R"({"cmd":"advance","seconds":S} runs 1/60-second frames for S seconds of game time; {"cmd":"advance","frames":N} runs exactly N frames (of "dt" seconds each, 1/60 when left out), as a recorded session does)",
        Advance);
    RegisterSimCommand(
        "state",
        R"({"cmd":"state"} answers the state of the game; sounds, triggers and log are those since the previous state)",
        State);
    RegisterSimCommand("quit", R"({"cmd":"quit"} ends the run)", [](SimContext& ctx, const nlohmann::json&) {
        ctx.quit = true;
        return nlohmann::json::object();
    });
    return true;
}();

}  // namespace

// Registering a name again replaces the earlier command, unlike states and setups, which are
// appended and all run.
void RegisterSimCommand(const std::string& name, const std::string& help, SimCommand fn) {
    Commands()[name] = {help, std::move(fn)};
}
void RegisterSimState(const std::string& name, SimState fn) {
    States().emplace_back(name, std::move(fn));
}
void RegisterSimSetup(const std::string& name, SimSetup fn) {
    Setups().emplace_back(name, std::move(fn));
}
void RegisterSimHelp(const std::string& topic, const std::string& text) {
    HelpTopics()[topic].push_back(text);
}

std::string SimHelp() {
    (void)kBuiltins;
    std::ostringstream s;
    s << "redtile sim: the scenario runner. JSON lines in (standard input or --script FILE), exactly one\n"
         "JSON line out per command. Deterministic for --seed N; no game server is used unless --server\n"
         "URL is given. Every answer has \"ok\"; a bad command answers {\"ok\":false,\"error\":\"...\"}\n"
         "and the runner goes on.\n\nCommands:\n";
    for (auto& [name, e] : Commands()) s << "  " << name << ": " << e.help << "\n";
    if (!HelpTopics().empty()) {
        s << "\nNames and fields:\n";
        for (auto& [topic, lines] : HelpTopics()) {
            s << "  " << topic << ":";
            // One paragraph stays on the topic's line; a list takes a line per entry.
            if (lines.size() == 1)
                s << " " << lines[0] << "\n";
            else {
                // Sorted because entries registered from different files arrive in no guaranteed
                // order; a copy keeps the registry itself unchanged.
                auto sorted = lines;
                std::sort(sorted.begin(), sorted.end());
                for (auto& line : sorted) s << "\n    " << line;
            }
            // The entries above each begin with a line break rather than end with one, so the list
            // still needs its last one.
            if (lines.size() != 1) s << "\n";
        }
    }
    return s.str();
}

int SimInt(const nlohmann::json& cmd, const char* field) {
    auto it = cmd.find(field);
    // A number written with a fraction, such as 3.0, is refused here even though its value is
    // whole; SimNumber takes both forms.
    if (it == cmd.end() || !it->is_number_integer())
        throw SimError(std::string("field '") + field + "' must be an integer");
    return it->get<int>();
}

double SimNumber(const nlohmann::json& cmd, const char* field) {
    auto it = cmd.find(field);
    if (it == cmd.end() || !it->is_number())
        throw SimError(std::string("field '") + field + "' must be a number");
    return it->get<double>();
}

std::string SimString(const nlohmann::json& cmd, const char* field) {
    auto it = cmd.find(field);
    if (it == cmd.end() || !it->is_string())
        throw SimError(std::string("field '") + field + "' must be a string");
    return it->get<std::string>();
}

// Knows buttons, toggles and sliders; a node of another kind counts as enabled and passes.
void SimRequireEnabled(const eng::Node& control, const std::string& what) {
    bool enabled = true;
    if (auto* b = dynamic_cast<const eng::Button*>(&control))
        enabled = b->interactable;
    else if (auto* t = dynamic_cast<const eng::Toggle*>(&control))
        enabled = t->interactable;
    else if (auto* s = dynamic_cast<const eng::Slider*>(&control))
        enabled = s->interactable;
    if (!enabled) throw SimError(what + " is disabled: pressing it does nothing now");
}

nlohmann::json RunSimLine(SimContext& ctx, const std::string& line) {
    (void)kBuiltins;
    // With exceptions switched off, malformed text gives a discarded value, which the next line
    // answers as an error.
    auto cmd = nlohmann::json::parse(line, nullptr, false);
    if (cmd.is_discarded() || !cmd.is_object()) return {{"ok", false}, {"error", "not a JSON object"}};
    auto it = cmd.find("cmd");
    if (it == cmd.end() || !it->is_string()) return {{"ok", false}, {"error", "missing field 'cmd'"}};
    auto found = Commands().find(it->get<std::string>());
    if (found == Commands().end())
        return {{"ok", false}, {"error", "unknown command '" + it->get<std::string>() + "'"}};
    try {
        nlohmann::json answer = found->second.fn(ctx, cmd);
        // A command may return a bare value: 5 becomes {"value":5}, and "ok" is then added. An
        // "ok" the command set itself is kept.
        if (!answer.is_object()) answer = {{"value", answer}};
        if (!answer.contains("ok")) answer["ok"] = true;
        return answer;
    } catch (const SimError& e) {
        // SimError carries a message meant for the script's writer. Other standard exceptions are
        // caught below and marked as internal errors.
        return {{"ok", false}, {"error", e.what()}};
    } catch (const std::exception& e) {
        return {{"ok", false}, {"error", std::string("internal error: ") + e.what()}};
    }
}

void SetupSim(SimContext& ctx) {
    for (auto& [name, fn] : Setups()) fn(ctx);
}

int RunSim(core::World& world, std::istream& in, std::ostream& out) {
    return RunSim(world, in, out, {});
}

int RunSim(core::World& world, std::istream& in, std::ostream& out,
           const std::function<void(SimContext&)>& afterSetup) {
    SimContext ctx{world};
    SetupSim(ctx);
    // The hook runs after every registered setup and before the first line is read, so it sees a
    // prepared context and can still change it.
    if (afterSetup) afterSetup(ctx);
    std::string line;
    // quit is tested before reading, so lines after a quit command stay unread in the stream.
    while (!ctx.quit && std::getline(in, line)) {
        // Blank lines get no answer, so a script may space out its commands; answers still match
        // the non-blank lines one to one.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Answers carry text from outside (server answers, host messages, the log): bytes that
        // are not UTF-8 are written as U+FFFD rather than ending the runner.
        out << RunSimLine(ctx, line).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n"
            << std::flush;
    }
    return 0;
}

}  // namespace core
