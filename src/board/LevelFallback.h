// A level never starts from a file that did not load: a missing, truncated or garbage level
// file (or one whose board cannot be built for the colours in play) would play as an empty
// board, an instant end bonus and a free win. The level start takes another file of the same
// difficulty instead, or the first level, and says which in the log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/Level.h"

namespace board {

// How often this run had to replace a level file, and the last replacement.
struct LevelFileFallbacks {
    static LevelFileFallbacks& Instance();
    int count = 0;
    std::string lastRefused;
    std::string lastTaken;
};

// The level in `path` when it loads into a board that can be built with `colors` at
// `difficulty`; otherwise the next such file of the difficulty's range first..last (after the
// refused one, wrapping round), then the first level "Levels/-1/0". `path` becomes the file
// taken. Nothing when no file at all can be played (a broken install).
std::optional<Level> LoadPlayableLevel(std::string& path, int first, int last,
                                       const std::vector<int32_t>& colors, int difficulty);

}  // namespace board
