// A scene with boards of its own that the runner's "tap" can press (the classic scene is
// pressed directly): where a cell's centre is on the screen. The versus scene has one board;
// the swap mode names its two ("figure" and "palette").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace board {

class TapTarget {
  public:
    virtual ~TapTarget() = default;
    // The screen point of cell (x, y), column x, row y from the top; none while the board is
    // not built or the cell is outside it.
    virtual std::optional<eng::Vec2> CellOnScreen(int x, int y) const = 0;
    // A scene with several boards names them, the one a tap without "board" means first.
    virtual std::vector<std::string> BoardNames() const { return {}; }
    // The same on the named board (one of BoardNames).
    virtual std::optional<eng::Vec2> CellOnScreen(const std::string& board, int x, int y) const {
        return board.empty() ? CellOnScreen(x, y) : std::nullopt;
    }
};

}  // namespace board
