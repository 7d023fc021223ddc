// Checks the shipped board data before a player meets it: every level file of every
// difficulty range fits its difficulty's colour list (so RandomBlock cells can always be
// built), difficulty-1 levels can be colour-permuted, and the score table leaves no bonus only
// when at least ten tiles are left; every swap-mode level can be completed within its palette.
// Run by the board tests over the assets folder.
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

// The swap mode's levels "Levels11/1".."Levels11/5" and their goal pictures "Game/1".."Game/5".
inline constexpr int kSwapLevelCount = 5;
// Swaps a level may need at most: two taps each, at four seconds a swap, in the 60-second countdown.
inline constexpr int kSwapMaxSwaps = 15;

// What is wrong with one swap level (empty: nothing). The file holds two 10 x 10 boards, the
// figure board in rows 0-9 and the palette board in rows 10-19. The proof of completability
// plays a plan: each figure cell not in the goal colour is swapped with the next goal-coloured
// palette tile, and the figure must end in the goal colour within kSwapMaxSwaps swaps. A swap
// keeps the number of goal-coloured tiles over both boards, so the plan fails only when no
// sequence of swaps can complete the figure. `guideLevel` also asks for what the first-play
// guide points at: a Block1 goal, a Block2 figure tile and a Block1 palette tile.
std::vector<std::string> ValidateSwapLevel(const Level& level, bool guideLevel);

// Every swap level and its goal picture, loaded from the current world's assets.
std::vector<std::string> ValidateShippedSwapLevels();

// The score table: at least 100 rows, and a projected end-of-level reward of zero or less
// (rewardScore minus the deductions of the tiles left) only with ten or more tiles left.
std::vector<std::string> ValidateScoreTable(const std::vector<economy::ScoreConfig>& rows,
                                            int rewardScore = 2000);

}  // namespace board
