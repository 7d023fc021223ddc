// Checks the shipped configuration workbook against what the game's lookups rely on: every
// sheet loads, sheets scanned backwards or capped by their last row are ascending, ids equal
// positions where rows are addressed by id - 1, and the fixed shapes (seven new-user days,
// eight lottery sectors, at most ten daily tasks with the sign-in first, a 0.3-yuan first
// withdrawal tier). Run by the tests on assets/GameConfig.
#pragma once

#include <string>
#include <vector>

namespace economy {

class ConfigMgr;

// One line per problem ("ShareRedSchdule: the first tier is 0.5 yuan, not 0.3"); empty when
// the workbook is sound.
std::vector<std::string> ValidateGameConfig(ConfigMgr& config);

}  // namespace economy
