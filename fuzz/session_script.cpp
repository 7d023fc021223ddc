// The head of a script given to `redtile sim --script FILE` (a session written by `redtile
// --record`): its first line may name the seed, start time and start scene the run starts
// from, read before there is a game. The input is the file; its lines are then the runner's
// commands, which the sim_line target tries one by one.
#include <sstream>

#include "FuzzWorld.h"
#include "app/CommandLine.h"
#include "app/Recorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream script(fuzz::Text(data, size));
    std::stringstream unseekable;
    std::istream* from = &script;
    app::CommandLine run = app::ParseCommandLine({"sim", "--script", "fuzz.jsonl"});
    if (auto session = app::PeekSession(script, unseekable, run, from)) {
        (void)app::MakeWorldOptions(run);
        // What the recorder writes of it reads back the same.
        app::Session again;
        if (!app::Session::FromJson(session->ToJson(), again) || again.ToJson() != session->ToJson())
            __builtin_trap();
    }
    // The runner reads on from the first line.
    std::string first;
    (void)std::getline(*from, first);
    fuzz::ForgetLog();
    return 0;
}
