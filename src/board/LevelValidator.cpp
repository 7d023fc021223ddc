#include "board/LevelValidator.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace board {

std::vector<std::string> ValidateLevel(const Level& level, const std::vector<int32_t>& colors,
                                       int difficulty) {
    std::vector<std::string> problems;
    auto problem = [&](std::string text) { problems.push_back(std::move(text)); };
    constexpr int kCells = Level::kSide * Level::kSide;
    if (level.width != Level::kSide || level.height != Level::kSide)
        problem(fmt::format("size {} x {} is not 10 x 10", level.width, level.height));
    if (static_cast<int>(level.tiles.size()) != kCells)
        problem(fmt::format("{} cells, not 100", level.tiles.size()));

    const int n = static_cast<int>(colors.size());
    std::array<int, 6> fixed{};
    int randomCells = 0;
    for (size_t i = 0; i < level.tiles.size(); ++i) {
        BlockType t = level.tiles[i].type;
        if (IsColor(t)) {
            ++fixed[ColorIndex(t)];
            if (ColorIndex(t) >= n)
                problem(fmt::format("cell {} holds {}, a colour not in play", i, NameOf(t)));
        } else if (t == BlockType::RandomBlock) {
            ++randomCells;
        } else if (t != BlockType::Empty) {
            problem(fmt::format("cell {} holds {}, which the classic board cannot build", i, NameOf(t)));
        }
    }
    for (int c = 0; c < 6; ++c)
        if (level.BlockCount(c) != fixed[c])
            problem(fmt::format("block{} says {} but {} cells hold Block{}", c + 1, level.BlockCount(c),
                                fixed[c], c + 1));

    // The budgets the level start gives RandomBlock cells: colour i gets colors[i] - block(i+1).
    int budgetTotal = 0;
    for (int c = 0; c < std::min(n, 5); ++c) {
        int budget = colors[c] - level.BlockCount(c);
        if (budget < 0)
            problem(fmt::format("Block{} has {} fixed tiles, more than the {} its colour list allows", c + 1,
                                level.BlockCount(c), colors[c]));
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
    for (size_t d = 1; d < bounds.size() && d <= lists.size(); ++d) {
        int sum = 0;
        for (int v : lists[d - 1]) sum += v;
        if (sum < Level::kSide * Level::kSide)
            problems.push_back(
                fmt::format("difficultyColorList[{}] wants {} tiles, fewer than a board", d - 1, sum));
        if (bounds[d] <= bounds[d - 1])
            problems.push_back(
                fmt::format("difficulty {} has no level files ({}..{})", d, bounds[d - 1] + 1, bounds[d]));
        for (int number = bounds[d - 1] + 1; number <= bounds[d]; ++number)
            check(fmt::format("Levels/{}", number), static_cast<int>(d));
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
