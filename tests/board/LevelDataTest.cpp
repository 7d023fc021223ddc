// The shipped board data: every level file fits its difficulty's colour list and the budget
// rule, the first level and difficulty-1 levels can be permuted, and the score table lets
// the revive happen only with ten or more tiles left. Also that the validator finds faults.
#include <gtest/gtest.h>

#include "board/LevelValidator.h"
#include "economy/ScoreConfig.h"
#include "support/TestWorld.h"

using board::BlockType;
using board::Level;

// Passes when the validator's list of problems is empty. The two size asserts come first because
// they stop the test: with fewer than 7 difficulties or 6 colour lists, an empty list could simply
// mean that little was checked. The problems are joined into one text so a failed run names all
// the broken levels at once.
TEST(LevelData, EveryShippedLevelFitsItsDifficulty) {
    testing_support::TestWorld w;
    auto config = board::GameConfiguration::Load();
    ASSERT_TRUE(config);
    ASSERT_GE(config->difficultyLevels.size(), 7u);
    ASSERT_GE(config->difficultyColorList.size(), 6u);
    auto problems = board::ValidateShippedLevels(*config);
    std::string all;
    for (auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

// The row count is an EXPECT, yet the loop below reads rows 0 to 9 by index, so the table must
// hold at least ten rows for this test to run at all.
TEST(LevelData, ScoreTableHasAHundredRowsAndTheReviveRule) {
    testing_support::TestWorld w;
    auto rows = economy::LoadScoreConfig();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 100u);
    auto problems = board::ValidateScoreTable(*rows);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
    // Nine tiles left still leave a bonus; ten leave none.
    int projected = 2000;
    // Row k holds what the (k+1)-th leftover tile takes off the 2000 bonus. After rows 0 to 8
    // something must remain, and row 9 must bring it to zero or less. This repeats the validator's
    // rule by hand, so the two check each other.
    for (int k = 0; k < 9; ++k) projected -= (*rows)[k].deductScore;
    EXPECT_GT(projected, 0);
    EXPECT_LE(projected - (*rows)[9].deductScore, 0);
}

// Starts from a level that passes and breaks one thing at a time, so each refusal has a known
// cause. The sound cases matter as much as the broken ones, since a validator refusing everything
// would otherwise pass.
TEST(LevelData, ValidatorFindsBrokenLevels) {
    // Builds a board whose fixed tiles come first and whose RandomBlocks come last. The four
    // arguments must add up to 100 for a full 10 by 10 board.
    auto level = [](int block1, int block2, int block3, int randoms) {
        Level l;
        l.width = l.height = 10;
        auto add = [&](BlockType t, int n) {
            for (int i = 0; i < n; ++i) l.tiles.push_back({{}, t});
        };
        add(BlockType::Block1, block1);
        add(BlockType::Block2, block2);
        add(BlockType::Block3, block3);
        add(BlockType::RandomBlock, randoms);
        // The declared counts are taken from the same arguments as the tiles, so they agree until
        // a case below changes one of them. RandomBlocks are not declared.
        l.block1 = block1;
        l.block2 = block2;
        l.block3 = block3;
        return l;
    };
    // How many tiles of each colour the finished board gets, Block1 first; they add up to the 100
    // cells.
    const std::vector<int32_t> colors{34, 33, 33};
    // Four fixed tiles of each colour leave room for 30 + 29 + 29 = 88 more, exactly the number of
    // RandomBlocks.
    EXPECT_TRUE(board::ValidateLevel(level(4, 4, 4, 88), colors, 1).empty());
    EXPECT_FALSE(board::ValidateLevel(level(40, 4, 4, 52), colors, 1).empty()) << "over a colour's count";
    EXPECT_FALSE(board::ValidateLevel(level(0, 4, 4, 92), colors, 1).empty()) << "difficulty 1 needs Block1";
    EXPECT_TRUE(board::ValidateLevel(level(0, 4, 4, 92), colors, 2).empty());
    // Three colours of 30 give 90 tiles for 100 cells: after the fixed ones there is room for 78,
    // but 88 RandomBlocks wait for a colour.
    EXPECT_FALSE(board::ValidateLevel(level(4, 4, 4, 88), {30, 30, 30}, 1).empty()) << "budgets short";
    Level stone = level(4, 4, 4, 88);
    // Cell 99 is a RandomBlock here, as those are added last, so the declared counts of Block1 to
    // Block3 stay right.
    stone.tiles[99].type = BlockType::Stone;
    EXPECT_FALSE(board::ValidateLevel(stone, colors, 1).empty());
    Level miscounted = level(4, 4, 4, 88);
    miscounted.block2 = 3;
    EXPECT_FALSE(board::ValidateLevel(miscounted, colors, 1).empty());
    Level fourth = level(4, 4, 4, 88);
    fourth.tiles[99].type = BlockType::Block4;
    EXPECT_FALSE(board::ValidateLevel(fourth, colors, 1).empty()) << "a colour not in play";

    // At 300 a tile, six leftover tiles cost 1800 and leave 200, while seven cost 2100, more than
    // the bonus. The rule wants a bonus left up to nine tiles.
    std::vector<economy::ScoreConfig> flat(100, {0, 10, 300});
    EXPECT_FALSE(board::ValidateScoreTable(flat).empty()) << "7 tiles left would already leave no bonus";
    EXPECT_FALSE(board::ValidateScoreTable(std::vector<economy::ScoreConfig>(99, {0, 10, 20})).empty());
}

TEST(LevelData, EveryShippedSwapLevelCanBeCompletedWithinItsPalette) {
    testing_support::TestWorld w;
    auto problems = board::ValidateShippedSwapLevels();
    std::string all;
    for (auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

TEST(LevelData, SwapValidatorFindsLevelsThatCannotBeCompleted) {
    // A figure of `figure` cells at the top, `wrong` of them Block2, over a palette of Block3
    // with `goalTiles` Block1 tiles; the goal is Block1.
    auto level = [](int figure, int wrong, int goalTiles) {
        Level l;
        l.width = 10;
        l.height = 20;
        l.goalType = BlockType::Block1;
        // Cells 0 to 99 are the figure's half and 100 to 199 the palette's. Figure cells beyond
        // `figure` stay Empty, while the palette half is filled completely below.
        l.tiles.assign(200, {{}, BlockType::Empty});
        for (int i = 0; i < figure; ++i) l.tiles[i].type = i < wrong ? BlockType::Block2 : BlockType::Block1;
        for (int i = 100; i < 200; ++i)
            l.tiles[i].type = i - 100 < goalTiles ? BlockType::Block1 : BlockType::Block3;
        // Counted from the finished tiles, so the declared counts match whatever the arguments
        // were. A case that edits tiles afterwards has to adjust them itself if it wants them to
        // match.
        for (const auto& t : l.tiles)
            if (t.type == BlockType::Block1)
                ++l.block1;
            else if (t.type == BlockType::Block2)
                ++l.block2;
            else if (t.type == BlockType::Block3)
                ++l.block3;
        return l;
    };
    // `guide` is handed to the validator and adds the demands of the guided level; `ok` says
    // whether no problem at all is expected.
    struct Case {
        const char* what;
        Level level;
        bool guide;
        bool ok;
    };
    Level stone = level(20, 4, 4);
    stone.tiles[150].type = BlockType::Stone;
    Level randomCell = level(20, 4, 4);
    randomCell.tiles[0].type = BlockType::RandomBlock;
    // Five goal tiles for four wrong cells leave one to spare, and block3 is lowered along with
    // the tile, so neither the goal tiles nor the counts explain the refusal, just the Empty cell.
    Level emptyPalette = level(20, 4, 5);
    emptyPalette.tiles[199].type = BlockType::Empty;
    --emptyPalette.block3;
    Level miscounted = level(20, 4, 4);
    ++miscounted.block1;
    // The 200 tiles stay while the height says 10, the size of a classic board, which has no
    // palette half.
    Level classicSize = level(20, 4, 4);
    classicSize.height = 10;
    Level blueGoal = level(10, 4, 4);  // ten figure cells, none Block3, over 96 Block3 palette tiles
    blueGoal.goalType = BlockType::Block3;
    Level emptyGoal = level(20, 4, 4);
    emptyGoal.goalType = BlockType::Empty;
    // The four wrong cells become Block3, still wrong for a Block1 goal, so the level needs the
    // same four swaps. The counts move with them, block2 from 4 to 0 and block3 from 96 to 100.
    Level noBlock2 = level(20, 4, 4);
    for (int i = 0; i < 4; ++i) noBlock2.tiles[i].type = BlockType::Block3;
    noBlock2.block2 = 0;
    noBlock2.block3 += 4;
    // A wrong cell costs one swap and one goal tile from the palette: level(20, 4, 4) just works
    // out, level(20, 4, 3) is one short. The pair with 15 and 16 wrong cells has enough goal tiles
    // both times, so it pins the countdown's limit alone.
    const Case cases[] = {
        {"exactly as many goal tiles as wrong cells", level(20, 4, 4), true, true},
        {"one goal tile short", level(20, 4, 3), false, false},
        {"complete before the first swap", level(20, 0, 4), false, false},
        {"no figure", level(0, 0, 4), false, false},
        {"fifteen swaps fit the countdown", level(30, 15, 15), false, true},
        {"sixteen swaps do not", level(30, 16, 16), false, false},
        {"a Stone on the palette", stone, false, false},
        {"a RandomBlock on the figure", randomCell, false, false},
        {"an Empty palette cell", emptyPalette, false, false},
        {"blockN miscounted", miscounted, false, false},
        {"one board only", classicSize, false, false},
        {"Empty as the goal", emptyGoal, false, false},
        {"the guide needs a Block1 goal", blueGoal, true, false},
        {"the same level without the guide", blueGoal, false, true},
        {"the guide needs a Block2 figure tile", noBlock2, true, false},
        {"a figure without Block2 is fine elsewhere", noBlock2, false, true},
    };
    for (const auto& c : cases) {
        // EXPECT lets the remaining cases run after a failure. The first problem is added to the
        // message just when there is one, because front() must not be called on an empty list.
        auto problems = board::ValidateSwapLevel(c.level, c.guide);
        EXPECT_EQ(problems.empty(), c.ok) << c.what << (problems.empty() ? "" : ": " + problems.front());
    }
}
