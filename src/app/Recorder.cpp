/*
 * Writes a play session as JSON lines and reads back the session line that heads such a script.
 * Recorder listens to the engine's input events and frame ends: frames are only counted in
 * FrameEnded, and a run of equal ones becomes a single "advance" line once an input, a resize,
 * another frame length or the destructor ends it. Pending frames must therefore be written before
 * any other line, or the replay order would change. PeekSession takes the seed, time and scene of
 * a script into the command line before the World's options are made from it.
 */
#include "app/Recorder.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "ui/KeyboardNav.h"

namespace app {
namespace {

using nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;

// A frame length as written: the usual 1/60 s exactly, whatever rounding the clock did.
double FrameLength(double dt) {
    // Snapping makes the exact comparisons of dt_ work: a delta off by 3e-10 would otherwise end a
    // run and write its own "dt".
    return std::abs(dt - kFrame) < 1e-9 ? kFrame : dt;
}

}  // namespace

json Session::ToJson() const {
    // The inner braces around width and height become a two-element JSON array, the form FromJson
    // expects for "screen".
    return {{"cmd", "session"},       {"version", 1},
            {"seed", seed},           {"now", now},
            {"scene", scene},         {"screen", {screen.width, screen.height}},
            {"freshSave", freshSave}, {"server", server}};
}

// Returns false and leaves `out` untouched unless the line is an object whose "cmd" is "session".
// A field that is absent or of the wrong type keeps the default of Session instead of failing the
// whole line.
bool Session::FromJson(const json& line, Session& out) {
    // A damaged first line of a script ({"cmd":5}) is simply not a session line.
    if (!line.is_object()) return false;
    if (auto cmd = line.find("cmd"); cmd == line.end() || *cmd != "session") return false;
    Session s;
    if (auto it = line.find("seed"); it != line.end() && it->is_number_unsigned())
        s.seed = it->get<uint64_t>();
    if (auto it = line.find("now"); it != line.end() && it->is_string()) s.now = it->get<std::string>();
    if (auto it = line.find("scene"); it != line.end() && it->is_string()) s.scene = it->get<std::string>();
    // Zero, negative or oversized dimensions, 20000 for one, leave the default screen size.
    if (auto it = line.find("screen"); it != line.end() && it->is_array() && it->size() == 2 &&
                                       (*it)[0].is_number_integer() && (*it)[1].is_number_integer() &&
                                       (*it)[0].get<int>() > 0 && (*it)[1].get<int>() > 0 &&
                                       (*it)[0].get<int>() <= 16384 && (*it)[1].get<int>() <= 16384) {
        s.screen = {(*it)[0].get<int>(), (*it)[1].get<int>()};
    }
    if (auto it = line.find("freshSave"); it != line.end() && it->is_boolean()) s.freshSave = it->get<bool>();
    if (auto it = line.find("server"); it != line.end() && it->is_string()) s.server = it->get<std::string>();
    out = s;
    return true;
}

std::optional<Session> PeekSession(std::istream& script, std::stringstream& unseekable, CommandLine& run,
                                   std::istream*& from) {
    std::string line, skipped;
    // Finds the first line that is not blank. Each blank one is kept as a bare newline, so a
    // script passed on through `unseekable` has the same line count.
    while (std::getline(script, line) && line.find_first_not_of(" \t\r") == std::string::npos)
        skipped += "\n";
    // Reading to the end sets the fail state, and seekg would then fail even on a file that can go
    // back.
    script.clear();
    script.seekg(0);
    if (!script) {
        // A pipe cannot go back: what was read goes first, then the rest.
        script.clear();
        unseekable << skipped << line << "\n" << script.rdbuf();
        from = &unseekable;
    }
    Session s;
    // Parsing with exceptions off yields a discarded value for bad JSON, which FromJson refuses
    // because it is not an object.
    if (!Session::FromJson(nlohmann::json::parse(line, nullptr, false), s)) return std::nullopt;
    // An option given on the command line wins over the script. Marking the taken value as given
    // matters too: for a script with seed 42, MakeWorldOptions would otherwise see no --seed in a
    // sim run and use 1.
    auto take = [&](const char* name, const std::string& value) {
        if (run.Has(name) || value.empty()) return;
        run.values[name] = value;
        run.given.insert(name);
    };
    take("seed", std::to_string(s.seed));
    take("now", s.now);
    take("scene", s.scene);
    return s;
}

// Returns null when the file cannot be opened, with the reason in `error` if the caller passed
// one. An existing file is overwritten.
std::unique_ptr<Recorder> Recorder::Open(const std::string& file, core::World& world, const Session& session,
                                         std::string* error) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) {
        if (error) *error = "cannot write " + file + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<Recorder> r(new Recorder(world, out));
    // The size in the session line is the baseline; only a later difference from it is written as
    // a resize.
    r->screen_ = session.screen;
    r->Write(session.ToJson());
    return r;
}

// Both callbacks capture `this`, so the destructor has to detach them, and the World must outlive
// the recorder.
Recorder::Recorder(core::World& world, std::FILE* out) : world_(world), out_(out) {
    auto& engine = world_.Engine();
    lastReal_ = engine.time.realTotal;
    engine.input.onEvent = [this](const eng::InputEvent& e) { Heard(e); };
    frameListener_ = engine.onFrameEnd.Add([this] { FrameEnded(); });
}

Recorder::~Recorder() {
    auto& engine = world_.Engine();
    engine.input.onEvent = nullptr;
    engine.onFrameEnd.Remove(frameListener_);
    // The last run of frames has no event after it to write it, so it goes out here, before the
    // file is closed.
    WriteFrames();
    if (out_) std::fclose(out_);
}

void Recorder::FrameEnded() {
    auto& engine = world_.Engine();
    // The window was resized before the frame that just ran.
    if (auto now = engine.Screen(); now.width != screen_.width || now.height != screen_.height) {
        // Earlier frames ran at the old size, so they are written first. The frame that just ran
        // is counted below and lands after the resize line.
        WriteFrames();
        screen_ = now;
        Write({{"cmd", "input"}, {"screen", {now.width, now.height}}, {"frame", frames_}});
    }
    double dt = FrameLength(engine.time.realDelta);
    // The old run must go out while dt_ still holds its length. With 30 frames at 1/60 s and then
    // one of 0.05 s, "frames":30 is written and a new run starts at 1.
    if (pending_ > 0 && dt != dt_) WriteFrames();
    dt_ = dt;
    ++pending_;
    ++frames_;
}

void Recorder::WriteFrames() {
    if (pending_ == 0) return;
    json line = {{"cmd", "advance"}, {"frames", pending_}};
    // Left out for the usual 1/60 s, so only unusual runs carry a "dt".
    if (dt_ != kFrame) line["dt"] = dt_;
    pending_ = 0;
    Write(std::move(line));
}

void Recorder::Heard(const eng::InputEvent& e) {
    // Puts the input after the frames that came before it: a click after 90 equal frames gives an
    // "advance" of 90, then the input with "frame":90.
    WriteFrames();
    auto& engine = world_.Engine();
    // A new window size reaches the game before the input that follows it.
    if (auto now = engine.Screen(); now.width != screen_.width || now.height != screen_.height) {
        // Updating screen_ here keeps FrameEnded from writing the same resize again.
        screen_ = now;
        Write({{"cmd", "input"}, {"screen", {now.width, now.height}}, {"frame", frames_}});
    }
    json line = {{"cmd", "input"}};
    switch (e.kind) {
        case eng::InputEvent::Down:
            line["pointer"] = "down";
            break;
        case eng::InputEvent::Up:
            line["pointer"] = "up";
            break;
        case eng::InputEvent::Move:
            line["pointer"] = "move";
            break;
        case eng::InputEvent::KeyDown:
            line["key"] = ui::KeyName(e.key);
            break;
        case eng::InputEvent::Pause:
            line["paused"] = e.paused;
            break;
    }
    if (line.contains("pointer")) {
        line["x"] = e.at.x;
        line["y"] = e.at.y;
    }
    // frames_ counts from the start of the recording and, unlike pending_, is not reset when a run
    // is written.
    line["frame"] = frames_;
    line["time"] = engine.time.total;
    Write(std::move(line));
}

void Recorder::Write(json line) {
    // After a failed write out_ is null: later lines are dropped here while the game plays on, and
    // the destructor does not close the file twice.
    if (!out_) return;
    // Whole lines, each flushed: a killed game leaves every line but the one being written.
    std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    if (std::fputs(text.c_str(), out_) < 0 || std::fflush(out_) != 0) {
        eng::log::Error("the session recording stopped: {}", std::strerror(errno));
        std::fclose(out_);
        out_ = nullptr;
    }
}

}  // namespace app
