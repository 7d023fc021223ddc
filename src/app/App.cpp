// Minimal start-up until the window layer lands: parses nothing, runs headless frames.
#include "app/App.h"

#include <iostream>

#include "app/Sim.h"
#include "core/World.h"

namespace app {

int Main(int argc, char** argv) {
    core::WorldOptions opts;
    if (argc > 1 && std::string(argv[1]) == "sim") {
        opts.inMemory = true;
        opts.seed = 1;
        core::World world(opts);
        return RunSim(world, std::cin, std::cout);
    }
    core::World world(opts);
    world.Engine().Advance(1.0);
    return 0;
}

}  // namespace app
