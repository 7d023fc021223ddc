// A scene with boards of its own that the runner's "tap" can press (the classic scene is
// pressed directly): where a cell's centre is on the screen. The versus scene has one board;
// the swap mode names its two ("figure" and "palette"). The keyboard's cursor walks the same
// cells.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "ui/KeyboardNav.h"

namespace board {

class TapTarget : public ui::CursorBoards {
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

    // ---- ui::CursorBoards: the boards as far as their cells reach ----
    std::vector<Grid> KeyBoards() const override {
        std::vector<Grid> out;
        auto names = BoardNames();
        if (names.empty()) names.push_back({});
        for (auto& name : names) {
            Grid b{name, 0, 0};
            while (b.columns < kMaxSide && CellOnScreen(name, b.columns, 0)) ++b.columns;
            while (b.rows < kMaxSide && CellOnScreen(name, 0, b.rows)) ++b.rows;
            if (b.columns > 0 && b.rows > 0) out.push_back(b);
        }
        return out;
    }
    std::optional<eng::Vec2> KeyCellOnScreen(const std::string& board, int x, int y) const override {
        return CellOnScreen(board, x, y);
    }

  private:
    static constexpr int kMaxSide = 64;
};

}  // namespace board
