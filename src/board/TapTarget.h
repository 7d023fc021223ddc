// A scene with a board of its own that the runner's "tap" can press (the classic scene is
// pressed directly): the board's size and where a cell's centre is on the screen.
#pragma once

#include <optional>

#include "engine/Math.h"

namespace board {

class TapTarget {
  public:
    virtual ~TapTarget() = default;
    // The screen point of cell (x, y), column x, row y from the top; none while the board is
    // not built or the cell is outside it.
    virtual std::optional<eng::Vec2> CellOnScreen(int x, int y) const = 0;
};

}  // namespace board
