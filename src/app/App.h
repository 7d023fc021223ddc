// Running the game from the command line: the window, headless frames, screenshots and the
// scenario runner.
#pragma once

namespace app {

int Main(int argc, char** argv);

}  // namespace app
