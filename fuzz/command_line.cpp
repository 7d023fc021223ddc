// The command lines of the game and of the scenario runner: the input's lines are the
// arguments.
#include <vector>

#include "FuzzWorld.h"
#include "app/CommandLine.h"
#include "core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string text = fuzz::Text(data, size), arg;
    for (char c : text) {
        if (c == '\n') {
            args.push_back(std::move(arg));
            arg.clear();
        } else {
            arg.push_back(c);
        }
    }
    if (!arg.empty()) args.push_back(std::move(arg));
    auto cl = app::ParseCommandLine(args);
    if (cl.error.empty()) (void)app::MakeWorldOptions(cl);
    return 0;
}
