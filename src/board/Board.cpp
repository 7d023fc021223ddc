/*
 * Keeps a board as one byte per cell and works out groups, falls and refills on those bytes. The
 * group searches share one recursive walk that joins touching cells with equal bytes. Gravity
 * rewrites the cells in place and lists the moves, while the refill plan only names the cells to
 * fill. Searches and plans change no cell, so the caller clears a removed group before the gravity
 * pass and sets the new tiles after the plan.
 */
#include "board/Board.h"

#include <algorithm>

namespace board {

Board Board::FromRows(std::initializer_list<std::string_view> rows) {
    const int height = static_cast<int>(rows.size());
    const int width = height > 0 ? static_cast<int>(rows.begin()->size()) : 0;
    Board b(width, height);
    int y = 0;
    for (std::string_view row : rows) {
        // The first row sets the width: longer rows are cut there, and shorter ones leave their
        // last cells empty.
        for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x) {
            const char ch = row[x];
            const int cell = x + y * width;
            if (ch >= '1' && ch <= '6')
                b.Set(cell, ColorBlock(ch - '1'));
            else if (ch == 'E')
                b.Set(cell, BlockType::Empty);
            else if (ch == 'S')
                b.Set(cell, BlockType::Stone);
            else if (ch == 'B')
                b.Set(cell, BlockType::Ball);
        }
        ++y;
    }
    return b;
}

std::string Board::Rows() const {
    std::string out;
    for (int y = 0; y < height_; ++y) {
        if (y > 0) out += '/';
        for (int x = 0; x < width_; ++x) {
            const int cell = x + y * width_;
            if (!Occupied(cell)) {
                out += '.';
                continue;
            }
            // Tested before TypeAt, which would cast this marker to a BlockType. FromRows reads
            // '?' as an empty cell, so such a tile does not survive a round trip.
            if (cells_[cell] == kOther) {
                out += '?';
                continue;
            }
            const BlockType t = TypeAt(cell);
            if (IsColor(t))
                out += char('1' + ColorIndex(t));
            else if (t == BlockType::Stone)
                out += 'S';
            else if (t == BlockType::Ball)
                out += 'B';
            else
                out += 'E';
        }
    }
    return out;
}

void Board::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // The width is kept and the height gives way: 12 × 10 would be 120 cells, so the height
    // becomes 100 / 12 = 8.
    if (width_ * height_ > kMaxCells) height_ = width_ > 0 ? kMaxCells / width_ : 0;
    cells_.fill(kEmpty);
}

int Board::CountOccupied() const {
    int n = 0;
    for (int i = 0; i < Cells(); ++i) n += Occupied(i) ? 1 : 0;
    return n;
}

size_t Board::Groups::Largest() const {
    size_t best = 0;
    for (size_t k = 1; k < Count(); ++k)
        if (Group(k).size() > Group(best).size()) best = k;
    return best;
}

// ---- groups ------------------------------------------------------------------------------------

void Board::GetMatches(int cell, CellList& group) const {
    if (cell < 0 || cell >= Cells() || !Occupied(cell) || cells_[cell] == kOther) return;
    // Membership by cell keeps a full-board group linear.
    std::array<bool, kMaxCells> in{};
    for (uint8_t c : group)
        if (c < kMaxCells) in[c] = true;
    AddToGroup(cell, cells_[cell], group, in);
}

// Depth-first walk. A recursive call always has its caller as a matching neighbour, so it marks
// its cell, and the recursion ends after one call per cell of the group.
void Board::AddToGroup(int cell, uint8_t type, CellList& group, std::array<bool, kMaxCells>& in) const {
    const int x = cell % width_, y = cell / width_;
    // Above, below, left, right.
    const int nx[4] = {x, x, x - 1, x + 1};
    const int ny[4] = {y - 1, y + 1, y, y};
    int same[4];
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        if (!IsValid(nx[k], ny[k])) continue;
        const int n = nx[k] + ny[k] * width_;
        if (cells_[n] == type) same[count++] = n;
    }
    // A tile joins only with a neighbour of its own kind, so a lone tile yields nothing.
    if (count == 0) return;
    if (!in[cell]) {
        in[cell] = true;
        group.push_back(static_cast<uint8_t>(cell));
    }
    // The mark is tested again at each turn because an earlier branch may have come round to this
    // neighbour. In a 2 × 2 block of one type, the walk from cell 0 goes 2, 3, 1, and cell 1 is
    // then skipped here.
    for (int k = 0; k < count; ++k)
        if (!in[same[k]]) AddToGroup(same[k], type, group, in);
}

bool Board::AnyGroup() const {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const int cell = x + y * width_;
            const uint8_t t = cells_[cell];
            if (t == kEmpty || t == kOther) continue;
            // Looking right and down is enough: each touching pair is met from its left or upper
            // cell.
            if (x + 1 < width_ && cells_[cell + 1] == t) return true;
            if (y + 1 < height_ && cells_[cell + width_] == t) return true;
        }
    return false;
}

void Board::FindGroups(Groups& groups, int first, int end) const {
    groups.cells.clear();
    groups.starts.clear();
    std::array<bool, kMaxCells> found{};
    first = std::max(first, 0);
    end = std::min(end, Cells());
    for (int cell = first; cell < end; ++cell) {
        if (found[cell] || !Occupied(cell) || cells_[cell] == kOther) continue;
        const size_t start = groups.cells.size();
        // The walk's own membership marks double as "already in a group".
        AddToGroup(cell, cells_[cell], groups.cells, found);
        // A lone tile adds no cells and so gets no start. With starts 0 and 3 and five cells in
        // all, the groups are cells 0 to 2 and 3 to 4.
        if (groups.cells.size() > start) groups.starts.push_back(static_cast<uint8_t>(start));
    }
}

// Appends without clearing or checking for duplicates. Tiles set with SetOther are included, since
// only empty cells are left out.
void Board::GetBoomMatches(int cell, CellList& around) const {
    if (cell < 0 || cell >= Cells()) return;
    const int x = cell % width_, y = cell / width_;
    static constexpr int kAround[8][2] = {{-1, -1}, {1, -1}, {0, -1}, {0, 1},
                                          {-1, 1},  {1, 1},  {-1, 0}, {1, 0}};
    for (const auto& d : kAround) {
        const int nx = x + d[0], ny = y + d[1];
        if (!IsValid(nx, ny)) continue;
        const int n = nx + ny * width_;
        if (Occupied(n)) around.push_back(static_cast<uint8_t>(n));
    }
}

// ---- gravity -----------------------------------------------------------------------------------

void Board::ApplyGravity(Gravity gravity, MoveList& moves) {
    moves.clear();
    // The pass is written for a downward fall; an upward one runs the same pass on the rows
    // counted from the bottom. v is that counted row, v = height − 1 the landing edge.
    const bool down = gravity.fall == Fall::Down;
    auto row = [&](int v) { return down ? v : height_ - 1 - v; };
    int emptyColumns = 0;  // E
    // Columns go left to right and cells from the landing edge back, so every target has already
    // been visited and vacated. Each tile therefore moves at most once, straight to its final
    // cell.
    for (int x = 0; x < width_; ++x) {
        int emptyCells = 0;
        // M: cells this pass emptied by moving a tile of this column left. They count as gaps in
        // the scan below, but the tiles that left them are packed elsewhere.
        int movedOut = 0;
        for (int v = height_ - 1; v >= 0; --v) {
            const int i = x + row(v) * width_;
            if (!Occupied(i)) {
                // Only cells found empty on their own visit count, so a column whose tiles were
                // shifted left is not mistaken for an empty one.
                if (++emptyCells == height_ && gravity.closeEmptyColumns) ++emptyColumns;
                continue;
            }
            int lowestEmpty = -1;
            for (int r = height_ - 1; r >= v; --r)
                if (!Occupied(x + row(r) * width_)) {
                    lowestEmpty = r;
                    break;
                }
            // With five rows and tiles at v = 0 and 2, the tile at 2 falls 4 − 2 = 2 to row 4, and
            // the one at 0 then finds 3 as the lowest gap and falls 3. In a full column of three
            // that shifts left, the tile at v = 1 sees the gap at 2 left by its neighbour, and 2 −
            // (1 + 1) = 0 keeps it in its row.
            const int fall = lowestEmpty >= 0 ? lowestEmpty - (v + movedOut) : 0;
            const int target = x - emptyColumns + row(v + fall) * width_;
            if (target == i) continue;
            cells_[target] = cells_[i];
            cells_[i] = kEmpty;
            moves.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(target)});
            // Without a shift the gap left behind is a real one for the tiles above, so it must
            // not be counted here.
            if (emptyColumns > 0) ++movedOut;
        }
    }
}

// ---- refill ------------------------------------------------------------------------------------

int Board::RefillDepth(int x) const {
    for (int y = 0; y < height_; ++y) {
        const int cell = x + y * width_;
        // A Stone in row 3 gives depth 3, so rows 0 to 2 can be refilled; a Stone in row 0 shuts
        // the column off.
        if (Occupied(cell) && cells_[cell] == static_cast<uint8_t>(BlockType::Stone)) return y;
    }
    return height_;
}

void Board::RefillCells(CellList& cells) const {
    cells.clear();
    for (int x = 0; x < width_; ++x) {
        const int depth = RefillDepth(x);
        // Gaps below the first Stone are left out, as new tiles come from the top and cannot pass
        // it.
        for (int y = 0; y < depth; ++y)
            if (!Occupied(x + y * width_)) cells.push_back(static_cast<uint8_t>(x + y * width_));
    }
}

}  // namespace board
