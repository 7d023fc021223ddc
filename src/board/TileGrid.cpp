#include "board/TileGrid.h"

#include <algorithm>

#include "board/Block.h"
#include "board/TileEntity.h"

namespace board {

void TileGrid::Reset(int width, int height) {
    board_.Reset(width, height);
    tiles_.fill(nullptr);
}

void TileGrid::Place(int cell, TileEntity* tile) {
    if (cell < 0 || cell >= board_.Cells()) return;
    tiles_[cell] = tile;
    if (!tile)
        board_.Clear(cell);
    else if (const Block* b = tile->AsBlock())
        board_.Set(cell, b->type);
    else
        board_.SetOther(cell);
}

int TileGrid::IndexOf(const TileEntity* tile) const {
    if (!tile) return -1;
    auto it = std::find(begin(), end(), tile);
    return it == end() ? -1 : static_cast<int>(it - begin());
}

void TileGrid::ApplyGravity(Board::Gravity gravity, Board::MoveList& moves) {
    board_.ApplyGravity(gravity, moves);
    // The pass moved each tile at most once, into a cell it had already emptied or passed, so
    // replaying the moves in order puts every node where its tile went.
    for (const auto& m : moves) {
        tiles_[m.to] = tiles_[m.from];
        tiles_[m.from] = nullptr;
    }
}

}  // namespace board
