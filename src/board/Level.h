// A level file ("Levels/{n}", "Levels/-{L}/0"): the board layout and the reserved fields of
// the original format. Loaded by the scene that plays it, which owns the record and may
// transform it in place (ChangeAllColor, RotateTiles) before building the board.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "board/BoardEnums.h"

namespace eng {
class Random;
}

namespace board {

struct LevelTile {
    BlockerType blockerType = BlockerType::None;
};

struct BlockTile : LevelTile {
    BlockType type = BlockType::Block1;
};

struct BoosterTile : LevelTile {
    BoosterType type = BoosterType::HorizontalBomb;
};

struct ReachScoreGoal {
    int32_t score = 0;
};
struct CollectBlockGoal {
    BlockType blockType = BlockType::Block1;
    int32_t amount = 0;
};
struct CollectBlockerGoal {
    BlockerType blockerType = BlockerType::None;
    int32_t amount = 0;
};
// The abstract goal of the format: every element names its concrete record with "$type".
using Goal = std::variant<ReachScoreGoal, CollectBlockGoal, CollectBlockerGoal>;

class Level {
  public:
    // The grid every transformation assumes, whatever width and height say.
    static constexpr int kSide = 10;

    int32_t id = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<BlockTile> tiles;
    LimitType limitType = LimitType::Moves;
    int32_t limit = 0;
    int32_t penalty = 0;
    std::vector<Goal> goals;
    std::vector<ColorBlockType> availableColors;
    int32_t block1 = 0, block2 = 0, block3 = 0, block4 = 0, block5 = 0, block6 = 0;
    bool awardBoostersWithRemainingMoves = false;
    BoosterType awardedBoosterType = BoosterType::HorizontalBomb;
    int32_t collectableChance = 0;
    std::map<BoosterType, bool> availableBoosters;
    BlockType goalType = BlockType::Block1;

    // Reads the text resource at `path` (e.g. "Levels/12"). Nothing, with an error in the log
    // naming the file and the field, when it is missing, not JSON, or a field cannot be mapped.
    static std::optional<Level> Load(std::string_view path);
    // The same mapping from text; `file` names the source in errors, `why` (when given) gets
    // the first one.
    static std::optional<Level> Parse(std::string_view text, std::string_view file,
                                      std::string* why = nullptr);
    // Reads the file at `path` again for the next level start (live reload): a file that loads
    // replaces the one read before; one that does not keeps it. Answers why it does not load
    // (empty when it does).
    static std::string Reload(std::string_view path);

    // The fixed-colour count blockN for colour index 0..5 (block1 .. block6).
    int32_t BlockCount(int colorIndex) const;

    // Permutes the first three colours of the fixed cells by a random permutation.
    void ChangeAllColor(eng::Random& random);
    // Quarter turns of the 10 × 10 grid: (x, y) moves to (y, 9 − x) on each turn.
    void RotateTiles(int turns);
};

}  // namespace board
