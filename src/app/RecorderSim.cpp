// The runner's side of recorded sessions: "session", the first line of a recording (the
// runner starts from what it names when the script is given with --script), and "input",
// one input as the game got it from outside, for the frames that follow.
#include <nlohmann/json.hpp>

#include "app/Recorder.h"
#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "ui/KeyboardNav.h"
#include "util/DateTime.h"

namespace app {
namespace {

using nlohmann::json;

// A field of the session line that is there but not of its kind: the line is damaged.
void CheckSessionFields(const json& cmd) {
    // A missing field passes. `ok` is worked out before the call, on a null value when the field
    // is absent, and it counts only if the line contains the field.
    auto bad = [&](const char* field, bool ok) {
        if (cmd.contains(field) && !ok)
            throw core::SimError(std::string("field '") + field + "' of the session line is damaged");
    };
    // A seed must parse as a whole number without a sign: 5 passes, while -5, 5.5 and "5" in
    // quotes are refused.
    bad("seed", cmd.value("seed", json()).is_number_unsigned());
    // The string test has to come first, because the parts after it read the field directly and
    // that is only allowed when it exists. An empty text is accepted and stands for no start time,
    // so SessionCommand skips its comparison.
    bad("now",
        cmd.value("now", json()).is_string() &&
            (cmd["now"].get<std::string>().empty() || util::DateTime::Parse(cmd["now"].get<std::string>())));
    bad("scene", cmd.value("scene", json()).is_string());
    bad("freshSave", cmd.value("freshSave", json()).is_boolean());
    bad("server", cmd.value("server", json()).is_string());
    // The size is tested before the elements are indexed, and their type before they are
    // converted, so a short list or a text inside it ends in the error above rather than in a bad
    // access.
    const json screen = cmd.value("screen", json());
    bad("screen", screen.is_array() && screen.size() == 2 && screen[0].is_number_integer() &&
                      screen[1].is_number_integer() && screen[0].get<int>() > 0 && screen[1].get<int>() > 0);
}

// Changes nothing in the world: by the time this line runs the world already has its seed and
// start time, so all that is left is to compare them and stop on a difference.
json SessionCommand(core::SimContext& ctx, const json& cmd) {
    CheckSessionFields(cmd);
    Session s;
    Session::FromJson(cmd, s);
    auto& opts = ctx.world.Options();
    // The answer gives the values the run really has, not those of the line. The seed test below
    // asks whether the line names one, since a Session begins with seed 1 and that value alone
    // can't tell a named seed from the default.
    json answer = {{"seed", ctx.world.Seed()}, {"now", opts.Setting("now")}};
    // The runner reads the line before it starts when the script is a file; piped in, the
    // game has already started from other options and the replay would differ.
    if (cmd.contains("seed") && s.seed != ctx.world.Seed())
        throw core::SimError("this session was recorded with seed " + std::to_string(s.seed) +
                             "; replay it with redtile sim --script FILE");
    if (!s.now.empty() && s.now != opts.Setting("now"))
        throw core::SimError("this session was recorded at " + s.now +
                             "; replay it with redtile sim --script FILE");
    // A fresh save adds no note, and neither does an existing save when the run keeps its data on
    // disk. Only an existing save replayed in memory needs the warning.
    json notes = json::array();
    if (!s.freshSave && !opts.inMemory)
        ;  // the player's save was given with --data-dir: it must be the one as it was
    else if (!s.freshSave)
        notes.push_back(
            "the session started from an existing save, which is not in the file: replay it with "
            "--data-dir on a copy of that save as it was, else the replay starts from a fresh one");
    if (!s.server.empty())
        notes.push_back("the session talked to the game server " + s.server +
                        ": its answers are not in the file and the replay plays without them");
    answer["notes"] = notes;
    return answer;
}

// Screen position of a pointer line, narrowed to the floats the engine's vector holds.
eng::Vec2 Point(const json& cmd) {
    return {static_cast<float>(core::SimNumber(cmd, "x")), static_cast<float>(core::SimNumber(cmd, "y"))};
}

// Hands one input to the engine and runs no frame. Several input lines in a row therefore all land
// before the same next frame, which the following "advance" line runs.
json Input(core::SimContext& ctx, const json& cmd) {
    auto& engine = ctx.world.Engine();
    auto& in = engine.input;
    // Counts the kinds of input on the line. The blocks below are separate rather than chained
    // with else, so the test at the end can tell none or two from exactly one.
    int given = 0;
    if (cmd.contains("pointer")) {
        ++given;
        auto what = core::SimString(cmd, "pointer");
        if (what == "down")
            in.PointerDown(Point(cmd));
        else if (what == "up")
            in.PointerUp(Point(cmd));
        else if (what == "move")
            in.PointerMove(Point(cmd));
        else
            throw core::SimError("pointer must be down, up or move");
    }
    if (cmd.contains("key")) {
        ++given;
        auto name = core::SimString(cmd, "key");
        // The names are those of the keyboard navigation, so a key added there is replayable here
        // without a change. An unknown name is answered with the list of known ones.
        auto key = ui::KeyFromName(name);
        if (!key) throw core::SimError("no key '" + name + "' (there are: " + ui::KeyNameList() + ")");
        in.KeyPress(*key);
    }
    if (cmd.contains("paused")) {
        ++given;
        if (!cmd["paused"].is_boolean()) throw core::SimError("field 'paused' must be true or false");
        in.SetPaused(cmd["paused"].get<bool>());
    }
    if (cmd.contains("screen")) {
        ++given;
        // The shape is checked before the numbers are read, and each side must lie from 1 to
        // 16384: [720,1280] passes, [720] and [0,1280] are refused.
        auto& s = cmd["screen"];
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
            s[0].get<int>() < 1 || s[1].get<int>() < 1 || s[0].get<int>() > 16384 || s[1].get<int>() > 16384)
            throw core::SimError("field 'screen' must be [width, height] in pixels");
        engine.SetScreen({s[0].get<int>(), s[1].get<int>()});
    }
    if (given != 1) throw core::SimError("an input line holds one of 'pointer', 'key', 'paused' or 'screen'");
    // No frame ran here, so this is the game time at which the input landed, comparable with the
    // "time" field recorded on the line.
    return {{"time", engine.time.total}};
}

}  // namespace
}  // namespace app

REDTILE_SIM_COMMAND(
    "session",
    R"({"cmd":"session","seed":N,"now":"yyyy/MM/dd HH:mm:ss","scene":S,"screen":[W,H],"freshSave":true,"server":""} the first line of a recorded session (redtile --record FILE): with --script FILE the runner starts from it (seed, start time, start scene, screen size; options given on the command line win) and this line checks that it did; an error when the run started otherwise (piped in). Answers "notes": what the replay cannot have (the save it started from when that was not fresh, the game server's answers))",
    app::SessionCommand);
// The name is what a script line puts in "cmd" and the raw text is the command's help, so a new
// kind of input needs a block in Input and a mention here.
REDTILE_SIM_COMMAND(
    "input",
    R"({"cmd":"input","pointer":"down","x":X,"y":Y} feeds one input as the game got it from outside, for the next frame to see, without running a frame: "pointer" down, up or move at screen pixel (x, y); or "key" (names as for "key"); or "paused" true/false; or "screen" [W,H], a new window size. Recorded sessions are made of these and {"cmd":"advance","frames":N}; their "frame" and "time" fields say when it came)",
    app::Input);

REDTILE_SIM_HELP(
    "recorded sessions",
    R"(redtile --record FILE writes a session as runner commands: a "session" line, then "input" lines (each with its "frame" and game "time") and {"cmd":"advance","frames":N} between them. redtile sim --script FILE replays it to the same state: the same board, balances, popups and screens. Not in the file: the game server's answers (a recorded run talks to none unless --server is given) and the save the run started from when it was not fresh (give a copy of it with --data-dir). A damaged line answers {"ok":false} and the replay goes on.)");
