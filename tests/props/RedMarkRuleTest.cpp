/*
 * Checks which levels carry marks and how their cells are drawn, feeding DrawCells scripted
 * answers in place of random ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board/RedMarkRule.h"

using board::RedMarkRule;

TEST(RedMarkRule, IntervalFiveFromThreeMarksMultiplesOfFiveOnly) {
    std::vector<int> marked;
    // Multiples count from zero, not from the start level: 8 is 3 + 5 yet stays unmarked.
    for (int level = 1; level <= 16; ++level)
        if (RedMarkRule::LevelHasMarks(level, 3, 5)) marked.push_back(level);
    EXPECT_EQ(marked, (std::vector<int>{5, 10, 15}));
}

TEST(RedMarkRule, IntervalZeroNeverAndMinusOneEveryLevelFromStart) {
    for (int level = 1; level <= 12; ++level) {
        EXPECT_FALSE(RedMarkRule::LevelHasMarks(level, 1, 0)) << level;
        EXPECT_EQ(RedMarkRule::LevelHasMarks(level, 4, -1), level >= 4) << level;
    }
}

TEST(RedMarkRule, RepeatedCellMovesOneLowerAndRepeatedCellZeroIsDrawnAgain) {
    struct Case {
        const char* name;
        std::vector<int> draws;  // answers of the draw, in order
        std::vector<int> cells;  // expected list
    };
    // Two pairs give four positions. In the third case the second 13 becomes 12 and stays, though
    // 12 is already listed. Zero has no lower cell, so its repeat costs a fifth draw. A repeated
    // -1 is kept, as it means no cell.
    const Case cases[] = {
        {"distinct", {12, 40, 7, 99}, {12, 40, 7, 99}},
        {"repeat moves one lower", {12, 12, 30, 31}, {12, 11, 30, 31}},
        {"adjusted cell may land on a mark", {12, 13, 13, 50}, {12, 13, 12, 50}},
        {"repeated cell zero is drawn again", {0, 0, 55, 3, 9}, {0, 55, 3, 9}},
        {"no fitting cell leaves the position empty", {5, -1, 6, -1}, {5, -1, 6, -1}},
    };
    for (const auto& c : cases) {
        size_t next = 0;
        auto cells =
            RedMarkRule::DrawCells(2, [&](int) { return next < c.draws.size() ? c.draws[next++] : -1; });
        EXPECT_EQ(cells, c.cells) << c.name;
        // Catches a list that was filled without using every scripted draw.
        EXPECT_EQ(next, c.draws.size()) << c.name;
    }
}

// Each redraw answers 0 again, so the retries must be bounded and leave the second position at -1.
TEST(RedMarkRule, OnlyCellZeroFittingEndsWithoutHanging) {
    int calls = 0;
    auto cells = RedMarkRule::DrawCells(1, [&](int) {
        ++calls;
        return 0;
    });
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0], 0);
    EXPECT_EQ(cells[1], -1);
    EXPECT_LT(calls, 100);
}
