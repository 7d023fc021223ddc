// The board's rules on the Board model alone, with no scene: groups (lone tiles included), the
// gravity pass in its classic and versus forms, the refill plan, and the Boom prop's block.
// Boards are written as rows, top row first: '1'..'6' colours, 'E' Empty, 'S' Stone, '.' none.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "board/Board.h"

using board::Board;

namespace {

std::string Join(std::initializer_list<std::string_view> rows) {
    std::string out;
    for (auto r : rows) {
        if (!out.empty()) out += '/';
        out += r;
    }
    return out;
}

std::vector<int> Cells(const Board::CellList& list) {
    return {list.begin(), list.end()};
}

}  // namespace

TEST(BoardRules, GroupsAreConnectedSameTypeTilesInSearchOrder) {
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> rows;
        int cell;
        std::vector<int> group;  // in the order the search adds them
    };
    const Case cases[] = {
        // Depth-first: above, below, left, right at each tile.
        {"an L of three", {"112", "132", "333"}, 0, {0, 3, 1}},
        {"a hook walked from its top", {"1121", "1221", "2111"}, 3, {3, 7, 11, 10, 9}},
        {"a lone tile yields nothing", {"121", "212", "121"}, 4, {}},
        {"a lone tile in a corner", {"12", "21"}, 0, {}},
        {"Empty tiles group with Empty only", {"EE1", "1E1", "111"}, 0, {0, 1, 4}},
        {"Stones group as any type does", {"SS", "12"}, 1, {1, 0}},
        {"an empty cell is no group", {".1", "11"}, 0, {}},
        {"a gap splits a colour", {"11.11", "22222"}, 0, {0, 1}},
        {"the whole board", {"333", "333"}, 4, {4, 1, 0, 3, 2, 5}},
    };
    for (const auto& c : cases) {
        const Board b = Board::FromRows(c.rows);
        Board::CellList group;
        b.GetMatches(c.cell, group);
        EXPECT_EQ(Cells(group), c.group) << c.name;
    }
}

TEST(BoardRules, CellsAlreadyInTheGroupStayAndAreNotAddedTwice) {
    const Board b = Board::FromRows({"1121", "1221", "2111"});
    Board::CellList group;
    group.push_back(11);  // a tile of the hook, put first as a marked tile is
    group.push_back(0);   // a tile of another group
    b.GetMatches(3, group);
    // The search does not walk on through a tile that was in the list already, so the end of
    // the hook beyond (3, 2) is not reached from here.
    EXPECT_EQ(Cells(group), (std::vector<int>{11, 0, 3, 7}));
    // The tapped tile itself put first (a marked tile) is walked from as usual.
    group.clear();
    group.push_back(3);
    b.GetMatches(3, group);
    EXPECT_EQ(Cells(group), (std::vector<int>{3, 7, 11, 10, 9}));
}

TEST(BoardRules, FindGroupsWalksTheCellsAndKnowsWhenNoneIsLeft) {
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> rows;
        int first, end;                        // the cells the walk starts from (-1: all)
        std::vector<std::vector<int>> groups;  // in the order the walk finds them
        bool anyGroup;
    };
    const Case cases[] = {
        {"no group at all", {"121", "212"}, -1, -1, {}, false},
        {"an empty board", {"...", "..."}, -1, -1, {}, false},
        {"two groups and lone tiles",
         {"1123", "4423", "5633"},
         -1,
         -1,
         {{0, 1}, {2, 6}, {3, 7, 11, 10}, {4, 5}},
         true},
        // The versus mode's halves: the walk covers one half, a group may reach into the other.
        {"the computer's half", {"121", "122", "334"}, 0, 4, {{0, 3}, {1, 4, 5}}, true},
        {"the player's half", {"121", "122", "334"}, 4, 9, {{4, 1, 5}, {6, 7}}, true},
    };
    for (const auto& c : cases) {
        const Board b = Board::FromRows(c.rows);
        Board::Groups found;
        if (c.first < 0)
            b.FindGroups(found);
        else
            b.FindGroups(found, c.first, c.end);
        std::vector<std::vector<int>> groups;
        for (size_t k = 0; k < found.Count(); ++k)
            groups.emplace_back(found.Group(k).begin(), found.Group(k).end());
        EXPECT_EQ(groups, c.groups) << c.name;
        EXPECT_EQ(b.AnyGroup(), c.anyGroup) << c.name;
    }
    Board::Groups found;
    Board::FromRows({"1122", "3322", "4455"}).FindGroups(found);
    ASSERT_EQ(found.Count(), 5u);
    EXPECT_EQ(found.Largest(), 1u) << "the group of four";
    EXPECT_EQ(Board::FromRows({"121", "212"}).PlayerHalfStart(), 3);
}

TEST(BoardRules, GravityPassesLeaveTheBoardPackedAndListEveryMove) {
    const auto classic = Board::kClassicGravity;
    const auto computer = Board::kComputerTurnGravity;
    struct Case {
        const char* name;
        Board::Gravity gravity;
        std::initializer_list<std::string_view> before, after;
    };
    const Case cases[] = {
        {"no gaps moves nothing", classic, {"12", "34"}, {"12", "34"}},
        {"a hole at the bottom of one column", classic, {"123", "456", "1.3"}, {"1.3", "426", "153"}},
        {"holes between tiles close in order", classic, {"1.", ".2", "3.", ".4"}, {"..", "..", "12", "34"}},
        {"column 0 emptied shifts the rest left", classic, {".12", ".34"}, {"12.", "34."}},
        {"two adjacent empty columns close in one pass", classic, {"1..2", "3..4"}, {"12..", "34.."}},
        {"a shifted column with its own gap moves diagonally",
         classic,
         {".1", ".2", ".."},
         {"..", "1.", "2."}},
        {"a column under a gap in another column", classic, {"..1", "2.3", "2.."}, {"...", "21.", "23."}},
        {"separate empty columns", classic, {"1.2.3", "1.2.3"}, {"123..", "123.."}},
        {"Stones fall like any tile", classic, {"S1", "..", "11"}, {"..", "S1", "11"}},
        {"the computer's turn lifts tiles to the top",
         computer,
         {"1.3", "..6", "12."},
         {"123", "1.6", "..."}},
        {"the computer's turn never shifts columns", computer, {".1", ".2"}, {".1", ".2"}},
        {"the computer's turn keeps each column's order",
         computer,
         {"..", "1.", ".2", "3."},
         {"12", "3.", "..", ".."}},
    };
    for (const auto& c : cases) {
        Board b = Board::FromRows(c.before);
        const Board before = b;
        Board::MoveList moves;
        b.ApplyGravity(c.gravity, moves);
        EXPECT_EQ(b.Rows(), Join(c.after)) << c.name;
        // Replaying the moves in order on the board as it was gives the same board, and no
        // tile moves twice: the scene sends each tile node once, after its tile.
        Board replay = before;
        std::vector<bool> arrived(Board::kMaxCells, false);
        for (const auto& m : moves) {
            ASSERT_TRUE(replay.Occupied(m.from)) << c.name;
            ASSERT_FALSE(replay.Occupied(m.to)) << c.name;
            EXPECT_FALSE(arrived[m.from]) << c.name << ": a tile moved twice";
            replay.Set(m.to, replay.TypeAt(m.from));
            replay.Clear(m.from);
            arrived[m.to] = true;
        }
        EXPECT_EQ(replay.Rows(), b.Rows()) << c.name;
        EXPECT_EQ(moves.empty(), before.Rows() == b.Rows()) << c.name;
    }
}

// A played-looking 10 × 10 board with a staircase of holes and two emptied columns, against
// the packing the rule describes: every column's tiles in order against the bottom row, the
// non-empty columns against the left edge in order.
TEST(BoardRules, ClassicGravityOnAFullSizeBoardPacksDownAndLeft) {
    Board b(10, 10);
    std::vector<std::string> columns(10);  // what stays of each column, bottom first
    for (int y = 9; y >= 0; --y)
        for (int x = 0; x < 10; ++x) {
            const int type = (x * 3 + y * 7) % 5;
            if (x == 2 || x == 3 || (x + y) % 3 == 0) continue;
            b.Set(x + 10 * y, board::ColorBlock(type));
            columns[x] += char('1' + type);
        }
    Board::MoveList moves;
    b.ApplyGravity(Board::kClassicGravity, moves);
    std::vector<std::string> rows(10, std::string(10, '.'));
    int to = 0;
    for (const auto& col : columns) {
        if (col.empty()) continue;
        for (size_t k = 0; k < col.size(); ++k) rows[9 - k][to] = col[k];
        ++to;
    }
    std::string expected;
    for (auto& r : rows) expected += (expected.empty() ? "" : "/") + r;
    EXPECT_EQ(b.Rows(), expected);
    EXPECT_EQ(to, 8);
}

TEST(BoardRules, RefillFillsEachColumnFromTheTopDownToItsFirstStone) {
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> rows;
        std::vector<int> cells;  // column by column, top first
        std::vector<int> depth;  // rows a refill reaches in each column
    };
    const Case cases[] = {
        {"a full board needs nothing", {"12", "34"}, {}, {2, 2}},
        {"gaps at the top after the classic fall", {"..", "1.", "12"}, {0, 1, 3}, {3, 3}},
        {"gaps at the bottom after the computer's turn", {"12", "1.", ".."}, {4, 3, 5}, {3, 3}},
        {"a Stone stops the refill of its column", {".S.", "..1", "S.1"}, {0, 3, 2}, {2, 0, 3}},
        {"cells under a Stone stay empty", {"S", ".", "."}, {}, {0}},
    };
    for (const auto& c : cases) {
        const Board b = Board::FromRows(c.rows);
        Board::CellList cells;
        b.RefillCells(cells);
        EXPECT_EQ(Cells(cells), c.cells) << c.name;
        std::vector<int> depth;
        for (int x = 0; x < b.Width(); ++x) depth.push_back(b.RefillDepth(x));
        EXPECT_EQ(depth, c.depth) << c.name;
    }
}

TEST(BoardRules, BoomTakesTheOccupiedCellsAroundATile) {
    struct Case {
        const char* name;
        int cell;
        std::vector<int> around;
    };
    // The classic 10 × 10 board, full but for cell 12.
    Board b(10, 10);
    for (int i = 0; i < 100; ++i) b.Set(i, board::BlockType::Block1);
    b.Clear(12);
    const Case cases[] = {
        {"a corner: 3 around", 0, {10, 11, 1}},
        {"an edge: 5 around", 5, {15, 14, 16, 4, 6}},
        {"an inner tile: 8 around", 55, {44, 46, 45, 65, 64, 66, 54, 56}},
        {"an empty neighbour is skipped", 11, {0, 2, 1, 21, 20, 22, 10}},
        {"the far corner", 99, {88, 89, 98}},
    };
    for (const auto& c : cases) {
        Board::CellList around;
        b.GetBoomMatches(c.cell, around);
        EXPECT_EQ(Cells(around), c.around) << c.name;
    }
}
