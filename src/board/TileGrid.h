// The classic scene's `tileEntities`: one tile node (or none) per cell, kept in step with the
// Board that holds the rules. Every change of a cell goes through Place or Clear, so the nodes
// and the rules can never disagree about what is where; reading looks like a list of tiles.
#pragma once

#include <array>

#include "board/Board.h"

namespace board {

class TileEntity;

class TileGrid {
  public:
    // Empties every cell and sets the size.
    void Reset(int width, int height);

    const Board& board() const { return board_; }

    size_t size() const { return static_cast<size_t>(board_.Cells()); }
    bool empty() const { return size() == 0; }
    TileEntity* operator[](size_t cell) const { return tiles_[cell]; }
    TileEntity* const* begin() const { return tiles_.data(); }
    TileEntity* const* end() const { return tiles_.data() + size(); }

    // Puts a tile node into a cell (null empties it); the board takes the tile's type.
    void Place(int cell, TileEntity* tile);
    void Clear(int cell) { Place(cell, nullptr); }
    // The cell holding the tile, −1 when it is not on the board (an identity search).
    int IndexOf(const TileEntity* tile) const;

    // A gravity pass of the board; the tile nodes follow it cell for cell. `moves` lists every
    // tile that changed cell (the node is at `to` afterwards).
    void ApplyGravity(Board::Gravity gravity, Board::MoveList& moves);

  private:
    Board board_;
    std::array<TileEntity*, Board::kMaxCells> tiles_{};
};

}  // namespace board
