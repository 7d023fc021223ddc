// `redtile --record FILE`: the session written down as runner commands, so that
// `redtile sim --script FILE` plays it again to the same state and a bug report is a file.
//
// The first line names what the run started from ("session": seed, start time, start scene,
// screen size, whether the save was fresh); then every input the game got from outside (a
// press, release or drag of the pointer, a key, the back key, a pause or resume, a new
// screen size) as an "input" line, with "advance" lines for the exact frames between them.
// Each line is written and flushed whole, so a killed game loses at most the frames after
// the last input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Observable.h"

namespace core {
class World;
}

namespace app {

// What a recorded run starts from; the runner starts a replay from the same.
struct Session {
    uint64_t seed = 1;
    std::string now;  // "yyyy/MM/dd HH:mm:ss", the server time the run starts at
    std::string scene = "LoadingScene";
    eng::ScreenSize screen;
    bool freshSave = true;  // no player record existed before the run
    std::string server;     // the game server talked to (its answers are not in the file)

    nlohmann::json ToJson() const;
    // From a "session" line; false when the line is not one.
    static bool FromJson(const nlohmann::json& line, Session& out);
};

// The session line at the head of a script, if it starts with one: its seed, start time and
// start scene go into `run` unless the command line gave them. The script is rewound so the
// line also runs as the first command and checks the run; a pipe, which cannot go back, is
// copied into `unseekable` and `from` then reads that.
std::optional<Session> PeekSession(std::istream& script, std::stringstream& unseekable, CommandLine& run,
                                   std::istream*& from);

class Recorder {
  public:
    // Starts writing `file` (replacing it) with the session line; null and `error` on failure.
    static std::unique_ptr<Recorder> Open(const std::string& file, core::World& world, const Session& session,
                                          std::string* error);
    // Writes the frames since the last input and stops listening.
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    uint64_t Frames() const { return frames_; }

  private:
    Recorder(core::World& world, std::FILE* out);
    void Heard(const eng::InputEvent& e);
    void FrameEnded();
    void WriteFrames();
    void Write(nlohmann::json line);

    core::World& world_;
    std::FILE* out_;
    eng::ListenerId frameListener_{};
    uint64_t frames_ = 0;  // frames stepped since the start
    // Frames stepped but not yet written, all of length `dt_`.
    uint64_t pending_ = 0;
    double dt_ = 0;
    double lastReal_ = 0;
    eng::ScreenSize screen_;
};

}  // namespace app
