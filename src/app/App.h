// Running the game from the command line: the window and its frame loop, headless frames,
// screenshots and the scenario runner (`redtile sim`). Options are declared with
// REDTILE_OPTION where they are used; see CommandLine.h for how they reach the World.
#pragma once

#include <string>

namespace core {
class World;
}

namespace app {

int Main(int argc, char** argv);

// Makes the named scene current (the game's start, and the scenario runner's before its first
// command); a name nothing registered gets a placeholder scene with the game's title.
void StartScene(core::World& world, const std::string& sceneName);

// Steps the engine by `seconds` of real time in steps of at most a quarter second, so that a
// long stall (a dragged window, a suspended machine) still counts down every timer.
void StepRealTime(core::World& world, double seconds);

}  // namespace app
