// How a board enters: its tiles lifted out of sight, then dropped into their cells row by row,
// the bottom row first. Shared by every scene that plays a board.
#pragma once

#include <vector>

#include "board/TileGrid.h"
#include "engine/Math.h"

namespace eng {
class Random;
}

namespace board {

// Lifts every tile by the first cell's height + 10 and hides it.
void LiftTiles(const TileGrid& tiles, const std::vector<eng::Vec2>& positions);
// Shows every tile and sends it to its cell in `fallSeconds`, each row 0.05 s after the one below
// it and each tile up to 0.04 s later at random. Answers when the last row starts to fall.
double DropTilesIn(const TileGrid& tiles, const std::vector<eng::Vec2>& positions, int width, int height,
                   double fallSeconds, eng::Random& random);
// While the tiles fall in, shows only those that have reached the board's top edge, so none
// crosses the screen's labels above the board; answers whether one is still above it.
bool ShowTilesInBoard(const TileGrid& tiles, const std::vector<eng::Vec2>& positions, int width);

}  // namespace board
