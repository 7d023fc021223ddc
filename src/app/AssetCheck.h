// The start-up check of an install: before anything runs, the assets folder must hold what the
// game needs (the game configuration, every sheet of the workbook with rows of the right types,
// the score table, every level file the configuration can draw). A broken install otherwise
// starts to a dead screen, or plays empty boards.
#pragma once

#include <string>
#include <vector>

namespace core {
class World;
}

namespace app {

// One line per problem, each naming the file; empty when the install is whole.
std::vector<std::string> CheckAssets(core::World& world);
// The one message for the player: what is missing and where the game looked.
std::string AssetProblemsMessage(const std::string& assetsDir, const std::vector<std::string>& problems);

}  // namespace app
