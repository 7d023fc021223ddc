// The rules of a tap-to-blast board on cell contents alone, with no scene nodes: which cells
// hold a tile of which type, the connected groups, the gravity pass and the refill plan. The
// classic scene keeps its tile nodes in step with one of these (TileGrid) and animates what the
// rules decide; the swap and versus scenes reuse the same rules on their own boards.
//
// Cells are indexed x + y × width with row 0 on top. Everything here works in fixed arrays, so
// the rules of one tap allocate nothing (the headless autoplay runs thousands of levels a second).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "board/BoardEnums.h"

namespace board {

// A list of at most N values kept inline.
template <class T, size_t N>
class FixedList {
  public:
    void push_back(T v) {
        if (size_ < N) items_[size_++] = v;  // never more than N: a board has no more cells
    }
    void clear() { size_ = 0; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](size_t i) const { return items_[i]; }
    T& operator[](size_t i) { return items_[i]; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + size_; }
    const T& front() const { return items_[0]; }
    const T& back() const { return items_[size_ - 1]; }

  private:
    std::array<T, N> items_;
    size_t size_ = 0;
};

class Board {
  public:
    static constexpr int kMaxCells = 100;
    using CellList = FixedList<uint8_t, kMaxCells>;

    // One tile moved by a gravity pass, in the order the pass moved them.
    struct Move {
        uint8_t from;
        uint8_t to;
    };
    using MoveList = FixedList<Move, kMaxCells>;

    // Which way the tiles fall, and whether columns left completely empty are closed by shifting
    // the columns on their right one place towards column 0.
    enum class Fall : uint8_t { Down, Up };
    struct Gravity {
        Fall fall = Fall::Down;
        bool closeEmptyColumns = true;
    };
    // The classic level, and the versus mode on the player's turn: tiles fall to the bottom row,
    // empty columns close to the left.
    static constexpr Gravity kClassicGravity{Fall::Down, true};
    static constexpr Gravity kPlayerTurnGravity = kClassicGravity;
    // The versus mode on the computer's turn: tiles rise to the top row, columns never shift.
    static constexpr Gravity kComputerTurnGravity{Fall::Up, false};

    // Every group of a board, found by walking its cells in index order: group k is
    // cells[starts[k] .. starts[k + 1]) and its first cell is the one the walk found it from.
    struct Groups {
        CellList cells;
        FixedList<uint8_t, kMaxCells / 2 + 1> starts;  // a group has two tiles at least
        size_t Count() const { return starts.size(); }
        std::span<const uint8_t> Group(size_t k) const {
            const size_t end = k + 1 < starts.size() ? starts[k + 1] : cells.size();
            return {cells.begin() + starts[k], cells.begin() + end};
        }
        // The largest group (the first found among equal sizes); Count() must be > 0.
        size_t Largest() const;
    };

    Board() = default;
    // An empty board; width × height is capped at kMaxCells.
    Board(int width, int height) { Reset(width, height); }
    // A board from its rows, top row first: '1'..'6' Block1..Block6, 'E' Empty, 'S' Stone,
    // 'B' Ball, anything else an empty cell. The rows give the width and the height.
    static Board FromRows(std::initializer_list<std::string_view> rows);
    // The rows in the same letters ('.' for an empty cell), joined by '/'.
    std::string Rows() const;

    // Empties every cell and sets the size.
    void Reset(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Cells() const { return width_ * height_; }
    bool IsValid(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

    bool Occupied(int cell) const { return cells_[cell] != kEmpty; }
    // The type of the tile in an occupied cell.
    BlockType TypeAt(int cell) const { return static_cast<BlockType>(cells_[cell]); }
    // A tile that is not a block: it fills its cell but never joins a group.
    void SetOther(int cell) { cells_[cell] = kOther; }
    void Set(int cell, BlockType type) { cells_[cell] = static_cast<uint8_t>(type); }
    void Clear(int cell) { cells_[cell] = kEmpty; }
    int CountOccupied() const;

    // The versus mode splits the board: the player's half is the cells from Cells() / 2 on.
    int PlayerHalfStart() const { return Cells() / 2; }

    // Adds the connected same-type group of the tile in `cell` to `group` in depth-first order
    // (neighbours above, below, left, right), if the tile touches at least one tile of its type;
    // otherwise adds nothing. Cells already in `group` stay and are not added twice.
    void GetMatches(int cell, CellList& group) const;
    // Whether any two touching tiles share a type: some tap would remove a group.
    bool AnyGroup() const;
    // The groups found by walking the cells first .. end − 1 (a group itself may reach beyond).
    void FindGroups(Groups& groups, int first, int end) const;
    void FindGroups(Groups& groups) const { FindGroups(groups, 0, Cells()); }
    // The occupied cells around `cell` (the Boom prop's block without its centre), in the order
    // up-left, up-right, up, down, down-left, down-right, left, right.
    void GetBoomMatches(int cell, CellList& around) const;

    // One gravity pass: the board is final when it returns and `moves` lists every tile that
    // changed cell, so the scene can send each tile node after it.
    void ApplyGravity(Gravity gravity, MoveList& moves);

    // The cells a refill fills after a move, column by column from the top row: in each column,
    // the empty cells above the first Stone (every empty cell when the column has none).
    void RefillCells(CellList& cells) const;
    // How many rows from the top a refill reaches in column x: down to the first Stone.
    int RefillDepth(int x) const;

  private:
    static constexpr uint8_t kEmpty = 0xFF;
    static constexpr uint8_t kOther = 0xFE;

    void AddToGroup(int cell, uint8_t type, CellList& group, std::array<bool, kMaxCells>& in) const;

    int width_ = 0;
    int height_ = 0;
    std::array<uint8_t, kMaxCells> cells_{};
};

}  // namespace board
