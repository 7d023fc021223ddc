/*
 * Checks board data by rule and returns each fault as a line of text, so an empty list means
 * nothing was found. The two shipped-level functions load files through Level::Load, pass each
 * level to its single-level check and put the path before every message. Those checks count tiles
 * by colour and compare the totals with the level's own block counts, a colour list or a swap
 * plan. Ordinary levels collect all their problems in one pass, while the swap check stops early
 * where its later steps need sound input. The score table is checked on its own, from rows alone.
 */
#include "board/LevelValidator.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/World.h"
#include "engine/Engine.h"

namespace board {

namespace {

// blockN must count the cells that hold colour N.
void CheckBlockCounts(const Level& level, std::vector<std::string>& problems) {
    // Indexed by ColorIndex, which must stay within 0..5; messages add 1, so index 0 is reported
    // as Block1.
    std::array<int, 6> fixed{};
    for (const auto& t : level.tiles)
        if (IsColor(t.type)) ++fixed[ColorIndex(t.type)];
    for (int c = 0; c < 6; ++c)
        if (level.BlockCount(c) != fixed[c])
            problems.push_back(fmt::format("block{} says {} but {} cells hold Block{}", c + 1,
                                           level.BlockCount(c), fixed[c], c + 1));
}

}  // namespace

std::vector<std::string> ValidateLevel(const Level& level, const std::vector<int32_t>& colors,
                                       int difficulty) {
    std::vector<std::string> problems;
    auto problem = [&](std::string text) { problems.push_back(std::move(text)); };
    constexpr int kCells = Level::kSide * Level::kSide;
    if (level.width != Level::kSide || level.height != Level::kSide)
        problem(fmt::format("size {} x {} is not 10 x 10", level.width, level.height));
    // A wrong size doesn't end the check: the loops below run over the tiles actually present, so
    // the other problems still get listed.
    if (static_cast<int>(level.tiles.size()) != kCells)
        problem(fmt::format("{} cells, not 100", level.tiles.size()));

    const int n = static_cast<int>(colors.size());
    std::array<int, 6> fixed{};
    int randomCells = 0;
    for (size_t i = 0; i < level.tiles.size(); ++i) {
        BlockType t = level.tiles[i].type;
        if (IsColor(t)) {
            ++fixed[ColorIndex(t)];
            // With four colours in the list, indexes 4 and 5 (Block5 and Block6) are out of play.
            if (ColorIndex(t) >= n)
                problem(fmt::format("cell {} holds {}, a colour not in play", i, NameOf(t)));
        } else if (t == BlockType::RandomBlock) {
            ++randomCells;
        } else if (t != BlockType::Empty) {
            problem(fmt::format("cell {} holds {}, which the classic board cannot build", i, NameOf(t)));
        }
    }
    CheckBlockCounts(level, problems);

    // The budgets the level start gives RandomBlock cells: colour i gets colors[i] - block(i+1).
    int budgetTotal = 0;
    // Only the first five colours add to the budget; a sixth is left out of the total and gets its
    // own check below.
    for (int c = 0; c < std::min(n, 5); ++c) {
        int budget = colors[c] - level.BlockCount(c);
        if (budget < 0)
            problem(fmt::format("Block{} has {} fixed tiles, more than the {} its colour list allows", c + 1,
                                level.BlockCount(c), colors[c]));
        // A negative budget, already reported, counts as zero so that it can't eat into another
        // colour's share: budgets of -2, 5 and 3 cover 8 random cells, not 6.
        budgetTotal += std::max(budget, 0);
    }
    if (n == 6 && fixed[5] > colors[5])
        problem(fmt::format("Block6 has {} fixed tiles, more than the {} its colour list allows", fixed[5],
                            colors[5]));
    if (budgetTotal < randomCells)
        problem(fmt::format("{} RandomBlock cells but the colour budgets cover only {}", randomCells,
                            budgetTotal));
    if (difficulty == 1)
        for (int c = 0; c < 3; ++c)
            if (fixed[c] < 1)
                problem(fmt::format(
                    "a difficulty-1 level needs a fixed Block{} tile for the colour permutation", c + 1));
    return problems;
}

std::vector<std::string> ValidateShippedLevels(const GameConfiguration& config) {
    std::vector<std::string> problems;
    const auto& bounds = config.difficultyLevels;
    const auto& lists = config.difficultyColorList;
    if (bounds.size() < 7) problems.push_back("difficultyLevels needs at least 7 elements");
    if (lists.size() < 6) problems.push_back("difficultyColorList needs at least 6 elements");
    // The difficulty is 1-based and indexes the colour lists without a check, so callers must keep
    // it within 1..lists.size().
    auto check = [&](const std::string& path, int difficulty) {
        auto level = Level::Load(path);
        if (!level) {
            problems.push_back(path + ": does not load");
            return;
        }
        for (auto& p : ValidateLevel(*level, lists[difficulty - 1], difficulty))
            problems.push_back(path + ": " + p);
    };
    if (!lists.empty()) check("Levels/-1/0", 1);
    // Each bound is the last level number of its difficulty, and the one before it is exclusive:
    // bounds 0, 5, 12 give difficulty 2 the files 6 to 12. Stopping at the shorter of the two
    // vectors keeps both lookups valid when the size checks above have failed.
    for (size_t d = 1; d < bounds.size() && d <= lists.size(); ++d) {
        int sum = 0;
        for (int v : lists[d - 1]) sum += v;
        if (sum < Level::kSide * Level::kSide)
            problems.push_back(
                fmt::format("difficultyColorList[{}] wants {} tiles, fewer than a board", d - 1, sum));
        // Equal or falling bounds leave the file loop below with nothing to do, so an empty range
        // would otherwise pass unnoticed.
        if (bounds[d] <= bounds[d - 1])
            problems.push_back(
                fmt::format("difficulty {} has no level files ({}..{})", d, bounds[d - 1] + 1, bounds[d]));
        for (int number = bounds[d - 1] + 1; number <= bounds[d]; ++number)
            check(fmt::format("Levels/{}", number), static_cast<int>(d));
    }
    return problems;
}

std::vector<std::string> ValidateSwapLevel(const Level& level, bool guideLevel) {
    std::vector<std::string> problems;
    auto problem = [&](std::string text) { problems.push_back(std::move(text)); };
    constexpr int kSide = Level::kSide;
    constexpr int kBoard = kSide * kSide;
    if (level.width != kSide || level.height != 2 * kSide)
        problem(fmt::format("size {} x {} is not 10 x 20 (the figure board over the palette board)",
                            level.width, level.height));
    // The loop below reads exactly 200 tiles, so any other count must end the check here.
    if (static_cast<int>(level.tiles.size()) != 2 * kBoard) {
        problem(fmt::format("{} cells, not 200", level.tiles.size()));
        return problems;
    }
    const BlockType goal = level.goalType;
    if (!IsColor(goal)) {
        problem(fmt::format("goalType {} is not a tile colour", NameOf(goal)));
        return problems;
    }

    std::array<BlockType, kBoard> figure{}, palette{};
    // The first 100 tiles are the figure and the rest the palette. Tile 137 is palette cell 37,
    // reported as column 7, row 3 of that board, not as row 13 of the file.
    for (int i = 0; i < 2 * kBoard; ++i) {
        const BlockType t = level.tiles[i].type;
        const bool onFigure = i < kBoard;
        const int cell = i % kBoard;
        (onFigure ? figure : palette)[cell] = t;
        if (!IsColor(t) && !(onFigure && t == BlockType::Empty))
            problem(fmt::format("{} cell ({}, {}) holds {}; only tile colours{} belong there",
                                onFigure ? "figure" : "palette", cell % kSide, cell / kSide, NameOf(t),
                                onFigure ? " and Empty" : ""));
    }
    CheckBlockCounts(level, problems);
    // The plan below is only played on a level with no problem so far.
    if (!problems.empty()) return problems;

    const auto count = [](const auto& cells, BlockType t) {
        return static_cast<int>(std::count(cells.begin(), cells.end(), t));
    };
    const int figureCells = kBoard - count(figure, BlockType::Empty);
    // Counted before the plan runs, because the swaps take goal tiles out of the palette and the
    // final message needs the original number.
    const int goalInPalette = count(palette, goal);
    if (figureCells == 0) {
        problem("the figure board has no figure");
        return problems;
    }
    if (count(figure, goal) == figureCells)
        problem("the figure is complete before the first swap: only spoiling it first would win the level");

    if (guideLevel) {
        if (goal != BlockType::Block1)
            problem(
                fmt::format("the guide's level asks for {}; the guide swaps in a Block1 tile", NameOf(goal)));
        if (count(figure, BlockType::Block2) == 0)
            problem("the guide's level has no Block2 figure tile to point at");
        if (count(palette, BlockType::Block1) == 0)
            problem("the guide's level has no Block1 palette tile to point at");
    }

    // The plan, played with the swap rule: the selected figure tile and the tapped palette tile
    // exchange colours (a tap on a palette tile of the selected colour would do nothing).
    int swaps = 0;
    // This index never has to go back: the slots it passed held other colours, and a slot just
    // used now holds the wrong-coloured tile from the figure.
    int next = 0;
    for (int f = 0; f < kBoard; ++f) {
        if (figure[f] == BlockType::Empty || figure[f] == goal) continue;
        while (next < kBoard && palette[next] != goal) ++next;
        // The palette has run out with this cell still wrong, so the count after the loop is above
        // zero.
        if (next == kBoard) break;
        std::swap(figure[f], palette[next]);
        ++swaps;
    }
    // With 40 wrong cells and 35 goal tiles in the palette, 5 are left, and 5 + 35 gives back the
    // 40 in the message. When none are left, the swap count is the least possible, since one swap
    // corrects at most one figure cell.
    const int left = figureCells - count(figure, goal);
    if (left > 0)
        problem(
            fmt::format("cannot be completed: the palette holds {} {} tiles, {} short of the figure's {} "
                        "wrong cells",
                        goalInPalette, NameOf(goal), left, left + goalInPalette));
    else if (swaps > kSwapMaxSwaps)
        problem(fmt::format("needs {} swaps, more than the {} that fit the countdown", swaps, kSwapMaxSwaps));
    return problems;
}

std::vector<std::string> ValidateShippedSwapLevels() {
    std::vector<std::string> problems;
    const auto& resources = core::World::Current().Engine().resources;
    // Level 1 is the one held to the guide's extra demands. The picture is looked up even if the
    // level failed to load, so both faults show in one run.
    for (int number = 1; number <= kSwapLevelCount; ++number) {
        const std::string path = fmt::format("Levels11/{}", number);
        if (auto level = Level::Load(path)) {
            for (auto& p : ValidateSwapLevel(*level, number == 1)) problems.push_back(path + ": " + p);
        } else {
            problems.push_back(path + ": does not load");
        }
        if (!resources.ResolveFile(fmt::format("Game/{}", number), ".png"))
            problems.push_back(fmt::format("Game/{}: the goal picture of {} is missing", number, path));
    }
    return problems;
}

std::vector<std::string> ValidateScoreTable(const std::vector<economy::ScoreConfig>& rows, int rewardScore) {
    std::vector<std::string> problems;
    constexpr int kMaxTiles = Level::kSide * Level::kSide;
    if (rows.size() < kMaxTiles)
        problems.push_back(
            fmt::format("{} rows; a group or a count-off of 100 tiles needs 100", rows.size()));
    int projected = rewardScore;
    // The deductions add up row by row, row k - 1 being the k-th tile left. From 2000, deductions
    // of 250 reach zero at 8 tiles and are reported for 8 and 9; deductions of 200 reach it at 10,
    // which is allowed.
    for (size_t k = 1; k <= std::min<size_t>(rows.size(), kMaxTiles); ++k) {
        projected -= rows[k - 1].deductScore;
        if (projected <= 0 && k < 10)
            problems.push_back(fmt::format("{} tiles left already leave no bonus; the revive needs ten", k));
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].addScore < 0 || rows[i].deductScore < 0)
            problems.push_back(fmt::format("row {} has a negative score", i));
    return problems;
}

}  // namespace board
