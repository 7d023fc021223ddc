// Level and configuration records read from JSON: names and integers, "$type" tags,
// constructor defaults, every failure giving no record and an error naming file and field,
// and the lookups and transformations the classic mode applies.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/Block.h"
#include "board/GameConfiguration.h"
#include "board/Level.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "support/TestWorld.h"

using board::BlockType;
using board::BoosterType;
using board::GameConfiguration;
using board::Level;

namespace {

// Joins the captured entries into one text, so a test can search for a path and a field without
// knowing which entry holds them.
std::string JoinedLog() {
    std::string all;
    for (auto& e : eng::log::TakeCaptured()) all += e.text + "\n";
    return all;
}

// The pattern uses Block1 to Block6 and no RandomBlock, which leaves that type free as a unique
// mark. The block counts are not filled in.
Level GridOfIndices() {
    // Cell i holds colour i mod 6, so a cell's origin can be traced after a transformation.
    Level l;
    l.width = l.height = 10;
    for (int i = 0; i < 100; ++i) l.tiles.push_back({{}, board::ColorBlock(i % 6)});
    return l;
}

}  // namespace

// One text mixes the accepted spellings. Of a "$type" just the class name counts, without the
// namespace before it or the assembly after the comma, and a tile may leave it out. Spaces around
// a name are dropped, and an unknown key is skipped without an error.
TEST(LevelFile, ReadsNamesIntegersCombinedNamesAndTypeTags) {
    testing_support::TestWorld w;
    auto level = Level::Parse(R"({
        "id": 7, "width": 10, "height": 10,
        "tiles": [{"$type": "GameVanilla.Game.Common.BlockTile, Assembly-CSharp", "type": "Block3"},
                  {"type": 6, "blockerType": "Ice"},
                  {"$type": "BlockTile", "type": " Empty "}],
        "limitType": "Time",
        "goals": [{"$type": "ReachScoreGoal", "score": 900},
                  {"$type": "Ns.CollectBlockGoal, A", "blockType": "Block2", "amount": 4}],
        "availableColors": ["ColorBlock1", 5],
        "block3": 1,
        "availableBoosters": {"Dynamite": true, "0": false},
        "awardedBoosterType": "HorizontalBomb, VerticalBomb",
        "unknownKey": {"ignored": true}
    })",
                              "Levels/test");
    // The log is read just when the assert fails, because the message after << is not evaluated
    // otherwise.
    ASSERT_TRUE(level) << JoinedLog();
    EXPECT_EQ(level->id, 7);
    // Three tiles under a width and height of 10 are accepted: reading a level does not check that
    // the board is full.
    ASSERT_EQ(level->tiles.size(), 3u);
    EXPECT_EQ(level->tiles[0].type, BlockType::Block3);
    // The integer 6 is the value after the six colours, which run from 0 to 5.
    EXPECT_EQ(level->tiles[1].type, BlockType::RandomBlock);
    EXPECT_EQ(level->tiles[1].blockerType, board::BlockerType::Ice);
    EXPECT_EQ(level->tiles[2].type, BlockType::Empty);
    EXPECT_EQ(level->limitType, board::LimitType::Time);
    ASSERT_EQ(level->goals.size(), 2u);
    // std::get throws if the goal is of another type, so these lines also check that each tag
    // chose the right record and that the order was kept.
    EXPECT_EQ(std::get<board::ReachScoreGoal>(level->goals[0]).score, 900);
    EXPECT_EQ(std::get<board::CollectBlockGoal>(level->goals[1]).amount, 4);
    // Integers count from zero, so 5 is the sixth colour.
    EXPECT_EQ(level->availableColors.back(), board::ColorBlockType::ColorBlock6);
    EXPECT_TRUE(level->availableBoosters.at(BoosterType::Dynamite));
    // The key "0" is an integer written as a string, as JSON keys must be, and it names the same
    // booster as HorizontalBomb.
    EXPECT_FALSE(level->availableBoosters.at(BoosterType::HorizontalBomb));
    // Combined names add their values: 0 | 1.
    EXPECT_EQ(level->awardedBoosterType, BoosterType::VerticalBomb);
    EXPECT_EQ(level->block1, 0);  // absent keys keep their defaults
}

// A single bad value refuses the whole record, even when the rest is sound. The error gives the
// path of the value inside the file, with list positions counted from zero.
TEST(LevelFile, EveryFailureGivesNoRecordAndNamesFileAndField) {
    struct Case {
        const char* text;
        const char* field;  // what the error must name
    };
    // Some cases sit close to accepted input. 99999999999 is a whole number but does not fit 32
    // bits; "Block1, Nope" fails although its first part is known; a goal needs its "$type" where
    // a tile does not; and 1 is not taken for true. When the top level is not an object there is
    // no field to name, so "(file)" stands in.
    const Case cases[] = {
        {R"({"width": "ten"})", "width"},
        {R"({"width": 1.5})", "width"},
        {R"({"width": 99999999999})", "width"},
        {R"({"tiles": [{"type": "Block9"}]})", "tiles[0].type"},
        {R"({"tiles": [{"type": 11}]})", "tiles[0].type"},
        {R"({"tiles": [{"type": "Block1, Nope"}]})", "tiles[0].type"},
        {R"({"tiles": [{"type": "Block1"}, {"$type": "BoosterTile", "type": "Dynamite"}]})",
         "tiles[1].$type"},
        {R"({"tiles": {"type": "Block1"}})", "tiles"},
        {R"({"goals": [{"score": 5}]})", "goals[0].$type"},
        {R"({"goals": [{"$type": "WinGoal"}]})", "goals[0].$type"},
        {R"({"limitType": true})", "limitType"},
        {R"({"availableBoosters": {"Laser": true}})", "availableBoosters.Laser"},
        {R"({"availableBoosters": {"Dynamite": 1}})", "availableBoosters.Dynamite"},
        {R"({"awardBoostersWithRemainingMoves": "yes"})", "awardBoostersWithRemainingMoves"},
        {R"([1, 2])", "(file)"},
    };
    testing_support::TestWorld w;
    for (const auto& c : cases) {
        EXPECT_FALSE(Level::Parse(c.text, "Levels/bad")) << c.text;
        std::string log = JoinedLog();
        EXPECT_NE(log.find("Levels/bad"), std::string::npos) << c.text << "\n" << log;
        // The quotes belong to the search: 'tiles' must not be satisfied by an error about
        // 'tiles[0].type'.
        EXPECT_NE(log.find(std::string("'") + c.field + "'"), std::string::npos) << c.text << "\n" << log;
    }
    // Text cut off in the middle has no field to blame, so the error names the path and says it is
    // not JSON.
    EXPECT_FALSE(Level::Parse("{\"width\": 10,", "Levels/cut"));
    EXPECT_NE(JoinedLog().find("Levels/cut: not JSON"), std::string::npos);
    EXPECT_FALSE(Level::Load("Levels/9999"));
    EXPECT_NE(JoinedLog().find("Levels/9999"), std::string::npos);
    // Configuration records follow the same rule. Position 1 is the second entry, a bare 3 where a
    // list of counts is expected.
    EXPECT_FALSE(GameConfiguration::Parse(R"({"difficultyColorList": [[1, 2], 3]})", "game_configuration"));
    EXPECT_NE(JoinedLog().find("'difficultyColorList[1]'"), std::string::npos);
    EXPECT_FALSE(GameConfiguration::Parse(
        R"({"tileScoreOverrides": [{"$type": "BlockScore", "type": "Red"}]})", "game_configuration"));
    EXPECT_NE(JoinedLog().find("'tileScoreOverrides[0].type'"), std::string::npos);
}

// Entries from the file are laid over the constructor's maps and do not replace them. Naming
// Dynamite changes it from 6 to 9 and leaves ColorBomb at 7. An empty object is therefore a valid
// configuration made of defaults.
TEST(GameConfigurationFile, BoosterMapsKeepConstructorDefaultsUnlessNamed) {
    testing_support::TestWorld w;
    auto absent = GameConfiguration::Parse("{}", "cfg");
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->boosterNeededMatches.at(BoosterType::HorizontalBomb), 5);
    EXPECT_EQ(absent->boosterNeededMatches.at(BoosterType::VerticalBomb), 5);
    EXPECT_EQ(absent->boosterNeededMatches.at(BoosterType::Dynamite), 6);
    EXPECT_EQ(absent->boosterNeededMatches.at(BoosterType::ColorBomb), 7);
    for (auto b : {BoosterType::HorizontalBomb, BoosterType::ColorBomb}) {
        EXPECT_EQ(absent->ingameBoosterAmount.at(b), 1);
        EXPECT_EQ(absent->ingameBoosterCost.at(b), 100);
    }
    auto partial = GameConfiguration::Parse(R"({"boosterNeededMatches": {"Dynamite": 9}})", "cfg");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->boosterNeededMatches.at(BoosterType::Dynamite), 9);
    EXPECT_EQ(partial->boosterNeededMatches.at(BoosterType::ColorBomb), 7);
}

// Lookups take the first entry that matches and fall back to the default. Block2 has overrides of
// 30 and 99 and scores 30; Block4 has none and scores 10. The entry without a "$type" loads
// without an error, and its 70 turns up in none of the scores checked.
TEST(GameConfigurationFile, ScoreAndZoomLookups) {
    testing_support::TestWorld w;
    auto c = GameConfiguration::Parse(R"({
        "defaultTileScore": 10,
        "tileScoreOverrides": [{"$type": "BlockScore", "type": "Block2", "score": 30},
                               {"$type": "BlockScore", "type": "Block2", "score": 99},
                               {"$type": "BlockerScore", "type": "Ice", "score": 50},
                               {"score": 70}],
        "defaultZoomLevel": 1.1,
        "resolutionOverrides": [{"name": "a", "width": 720, "height": 1280, "zoomLevel": 1.3},
                                {"name": "b", "width": 720, "height": 1280, "zoomLevel": 1.9}]
    })",
                                      "cfg");
    ASSERT_TRUE(c) << JoinedLog();
    board::Block block2(BlockType::Block2), block4(BlockType::Block4);
    EXPECT_EQ(c->GetScore(block2), 30);  // the first matching override
    EXPECT_EQ(c->GetScore(block4), 10);
    EXPECT_EQ(c->GetBlockerScore(board::BlockerType::Ice), 50);
    EXPECT_EQ(c->GetBlockerScore(board::BlockerType::None), 10);
    // Width and height must match in that order: 720 by 1280 gives the first entry's 1.3, while
    // the same numbers swapped find no entry and give the default 1.1.
    EXPECT_FLOAT_EQ(c->GetZoomLevel(720, 1280), 1.3f);
    EXPECT_FLOAT_EQ(c->GetZoomLevel(1280, 720), 1.1f);
}

// One step moves the tile at (x, y) to (y, 9 - x). The corner (0, 0), index 0, goes to (0, 9),
// index 90, and (9, 0), index 9, goes to index 0.
TEST(LevelTransform, RotateTilesTurnsTheGridAQuarterPerStep) {
    Level start = GridOfIndices();
    start.tiles[9].type = BlockType::RandomBlock;  // mark (9, 0)
    // Each rotation works on a copy, as `start` is needed unchanged for the comparison.
    Level once = start;
    once.RotateTiles(1);
    EXPECT_EQ(once.tiles[0].type, BlockType::RandomBlock);  // (9, 0) -> (0, 0)
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(once.tiles[y + 10 * (9 - x)].type, start.tiles[x + 10 * y].type) << x << "," << y;
    // No step and four quarter turns must both give back the original grid.
    Level zero = start, four = start;
    zero.RotateTiles(0);
    four.RotateTiles(4);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(zero.tiles[i].type, start.tiles[i].type);
        EXPECT_EQ(four.tiles[i].type, start.tiles[i].type);
    }
}

// Rebuilds the mapping of colours from the board before and after, then checks that it is a true
// permutation: one target for each colour and no target used twice.
TEST(LevelTransform, ChangeAllColorPermutesOnlyTheFirstThreeColours) {
    testing_support::TestWorld w;
    Level start = GridOfIndices();
    start.tiles[50].type = BlockType::RandomBlock;
    std::set<std::vector<int>> seen;
    for (int round = 0; round < 30; ++round) {
        Level l = start;
        l.ChangeAllColor(w.Engine().random);
        // Holds the new colour of Block1 to Block3, with -1 for not seen yet. The first cell of a
        // colour sets its entry, and later cells of that colour must agree with it.
        std::vector<int> perm(3, -1);
        for (int i = 0; i < 100; ++i) {
            int from = static_cast<int>(start.tiles[i].type), to = static_cast<int>(l.tiles[i].type);
            if (from < 3) {
                ASSERT_LT(to, 3);
                if (perm[from] < 0) perm[from] = to;
                ASSERT_EQ(perm[from], to) << "cells of one colour must stay one colour";
            } else {
                ASSERT_EQ(from, to) << "RandomBlock and Block4..Block6 stay";
            }
        }
        // Three different targets mean that no two colours were merged, which would upset the
        // number of tiles of each colour.
        ASSERT_EQ(std::set<int>(perm.begin(), perm.end()).size(), 3u);
        seen.insert(perm);
        EXPECT_EQ(l.block1, start.block1);
    }
    // Three colours have six permutations. Thirty draws that are anywhere near even will show more
    // than three of them, while a fixed mapping would show one.
    EXPECT_GT(seen.size(), 3u) << "the permutation is drawn, not fixed";
}
