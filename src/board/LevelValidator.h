// Checks the shipped board data before a player meets it: every level file of every
// difficulty range fits its difficulty's colour list (so RandomBlock cells can always be
// built), difficulty-1 levels can be colour-permuted, and the score table leaves no bonus only
// when at least ten tiles are left. Run by the board tests over the assets folder.
#pragma once

#include <string>
#include <vector>

#include "board/GameConfiguration.h"
#include "board/Level.h"
#include "economy/ScoreConfig.h"

namespace board {

// What is wrong with one level for a colour list (empty: nothing). `difficulty` 1 also asks
// for fixed tiles of each of the first three colours.
std::vector<std::string> ValidateLevel(const Level& level, const std::vector<int32_t>& colors,
                                       int difficulty);

// Every level file the configuration can draw ("Levels/{n}" for each difficulty range) and
// the first level "Levels/-1/0", loaded from the current world's assets.
std::vector<std::string> ValidateShippedLevels(const GameConfiguration& config);

// The score table: at least 100 rows, and a projected end-of-level reward of zero or less
// (rewardScore minus the deductions of the tiles left) only with ten or more tiles left.
std::vector<std::string> ValidateScoreTable(const std::vector<economy::ScoreConfig>& rows,
                                            int rewardScore = 2000);

}  // namespace board
