// The shipped board data: every level file fits its difficulty's colour list and the budget
// rule, the first level and difficulty-1 levels can be permuted, and the score table lets
// the revive happen only with ten or more tiles left. Also that the validator finds faults.
#include <gtest/gtest.h>

#include "board/LevelValidator.h"
#include "economy/ScoreConfig.h"
#include "support/TestWorld.h"

using board::BlockType;
using board::Level;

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

TEST(LevelData, ScoreTableHasAHundredRowsAndTheReviveRule) {
    testing_support::TestWorld w;
    auto rows = economy::LoadScoreConfig();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 100u);
    auto problems = board::ValidateScoreTable(*rows);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
    // Nine tiles left still leave a bonus; ten leave none.
    int projected = 2000;
    for (int k = 0; k < 9; ++k) projected -= (*rows)[k].deductScore;
    EXPECT_GT(projected, 0);
    EXPECT_LE(projected - (*rows)[9].deductScore, 0);
}

TEST(LevelData, ValidatorFindsBrokenLevels) {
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
        l.block1 = block1;
        l.block2 = block2;
        l.block3 = block3;
        return l;
    };
    const std::vector<int32_t> colors{34, 33, 33};
    EXPECT_TRUE(board::ValidateLevel(level(4, 4, 4, 88), colors, 1).empty());
    EXPECT_FALSE(board::ValidateLevel(level(40, 4, 4, 52), colors, 1).empty()) << "over a colour's count";
    EXPECT_FALSE(board::ValidateLevel(level(0, 4, 4, 92), colors, 1).empty()) << "difficulty 1 needs Block1";
    EXPECT_TRUE(board::ValidateLevel(level(0, 4, 4, 92), colors, 2).empty());
    EXPECT_FALSE(board::ValidateLevel(level(4, 4, 4, 88), {30, 30, 30}, 1).empty()) << "budgets short";
    Level stone = level(4, 4, 4, 88);
    stone.tiles[99].type = BlockType::Stone;
    EXPECT_FALSE(board::ValidateLevel(stone, colors, 1).empty());
    Level miscounted = level(4, 4, 4, 88);
    miscounted.block2 = 3;
    EXPECT_FALSE(board::ValidateLevel(miscounted, colors, 1).empty());
    Level fourth = level(4, 4, 4, 88);
    fourth.tiles[99].type = BlockType::Block4;
    EXPECT_FALSE(board::ValidateLevel(fourth, colors, 1).empty()) << "a colour not in play";

    std::vector<economy::ScoreConfig> flat(100, {0, 10, 300});
    EXPECT_FALSE(board::ValidateScoreTable(flat).empty()) << "7 tiles left would already leave no bonus";
    EXPECT_FALSE(board::ValidateScoreTable(std::vector<economy::ScoreConfig>(99, {0, 10, 20})).empty());
}
