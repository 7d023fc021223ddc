/*
 * Turns the JSON text of a level into a Level, and reshapes the finished record in memory. Load
 * looks in a per-World cache first and falls through to Parse, and Reload runs Parse again to
 * refresh an entry already there. Parse hands one RecordReader to ReadTile and ReadGoal, and that
 * reader carries the error state which decides at the end whether a Level comes out at all.
 * ChangeAllColor and RotateTiles then work on the caller's copy.
 */
#include "board/Level.h"

#include <nlohmann/json.hpp>

#include <unordered_map>
#include <utility>

#include "board/RecordReader.h"
#include "core/World.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace board {
namespace {

// Appends one goal of the variant type named by its tag. A goal is pushed even when one of its
// fields fails to read; that is harmless because Parse drops the whole level once the reader holds
// an error.
void ReadGoal(RecordReader& r, const nlohmann::json& e, const std::string& field, std::vector<Goal>& out) {
    if (!r.RequireObject(e, field)) return;
    std::string type = r.TypeTag(e, field);
    if (!r.Ok()) return;
    if (type == "ReachScoreGoal") {
        ReachScoreGoal g;
        r.Int(e, "score", g.score, field + ".score");
        out.push_back(g);
    } else if (type == "CollectBlockGoal") {
        CollectBlockGoal g;
        r.Enum(e, "blockType", g.blockType, field + ".blockType");
        r.Int(e, "amount", g.amount, field + ".amount");
        out.push_back(g);
    } else if (type == "CollectBlockerGoal") {
        CollectBlockerGoal g;
        r.Enum(e, "blockerType", g.blockerType, field + ".blockerType");
        r.Int(e, "amount", g.amount, field + ".amount");
        out.push_back(g);
    } else if (type.empty()) {
        r.Fail(field + ".$type", "a goal must name its record");
    } else {
        r.Fail(field + ".$type", fmt::format("'{}' is not a goal record", type));
    }
}

void ReadTile(RecordReader& r, const nlohmann::json& e, const std::string& field,
              std::vector<BlockTile>& out) {
    if (!r.RequireObject(e, field)) return;
    std::string type = r.TypeTag(e, field);
    if (!r.Ok()) return;
    // Unlike a goal, a cell may leave its tag out, since only one record type is possible here. A
    // tag that is present must still match.
    if (!type.empty() && type != "BlockTile") {
        r.Fail(field + ".$type",
               fmt::format("'{}' is not a BlockTile (level files hold only BlockTile cells)", type));
        return;
    }
    BlockTile t;
    r.Enum(e, "blockerType", t.blockerType, field + ".blockerType");
    r.Enum(e, "type", t.type, field + ".type");
    out.push_back(t);
}

}  // namespace

namespace {
// Level files are assets: read and parsed once per run (autoplay starts thousands of levels).
// A file that fails is not kept, so it is reported (and fallen back from) every time.
struct ParsedLevels {
    std::unordered_map<std::string, Level> byPath;
};
}  // namespace

std::optional<Level> Level::Load(std::string_view path) {
    auto& parsed = core::World::Current().Get<ParsedLevels>().byPath;
    // The return copies the cached level, so a caller that recolours or rotates its board leaves
    // the cached one as it was read.
    if (auto it = parsed.find(std::string(path)); it != parsed.end()) return it->second;
    auto text = RecordReader::LoadAsset(path, "level file");
    if (!text) return std::nullopt;
    auto level = Parse(*text, path);
    if (level) parsed.emplace(std::string(path), *level);
    return level;
}

std::string Level::Reload(std::string_view path) {
    auto text = RecordReader::LoadAsset(path, "level file");
    if (!text) return "the file is missing";
    std::string why;
    auto level = Parse(*text, path, &why);
    if (!level) return why;
    // Only a file read before is kept read; the others are read at their first start anyway.
    auto& parsed = core::World::Current().Get<ParsedLevels>().byPath;
    if (auto it = parsed.find(std::string(path)); it != parsed.end()) it->second = std::move(*level);
    return {};
}

std::optional<Level> Level::Parse(std::string_view text, std::string_view file, std::string* why) {
    RecordReader r{std::string(file)};
    // Used at both failure exits. It takes the message from the reader, so it must run after the
    // reader has recorded an error.
    auto fail = [&] {
        if (why) *why = r.Error();
        return std::nullopt;
    };
    auto parsed = r.ParseObject(text);
    if (!parsed) return fail();
    const nlohmann::json& j = *parsed;
    Level l;
    r.Int(j, "id", l.id, "id");
    r.Int(j, "width", l.width, "width");
    r.Int(j, "height", l.height, "height");
    // A missing or null list leaves the level without tiles and is no error; a value of another
    // type is one.
    if (const auto* tiles = RecordReader::Member(j, "tiles"); tiles && !tiles->is_null()) {
        if (!tiles->is_array()) r.Fail("tiles", "expected a list");
        // The reader is asked before each cell, so reading stops at the first bad one and the
        // error names its index.
        for (size_t i = 0; r.Ok() && tiles->is_array() && i < tiles->size(); ++i)
            ReadTile(r, (*tiles)[i], RecordReader::Index("tiles", i), l.tiles);
    }
    r.Enum(j, "limitType", l.limitType, "limitType");
    r.Int(j, "limit", l.limit, "limit");
    r.Int(j, "penalty", l.penalty, "penalty");
    if (const auto* goals = RecordReader::Member(j, "goals"); goals && !goals->is_null() && r.Ok()) {
        if (!goals->is_array()) r.Fail("goals", "expected a list");
        for (size_t i = 0; r.Ok() && goals->is_array() && i < goals->size(); ++i)
            ReadGoal(r, (*goals)[i], RecordReader::Index("goals", i), l.goals);
    }
    r.EnumList(j, "availableColors", l.availableColors, "availableColors");
    r.Int(j, "block1", l.block1, "block1");
    r.Int(j, "block2", l.block2, "block2");
    r.Int(j, "block3", l.block3, "block3");
    r.Int(j, "block4", l.block4, "block4");
    r.Int(j, "block5", l.block5, "block5");
    r.Int(j, "block6", l.block6, "block6");
    r.Bool(j, "awardBoostersWithRemainingMoves", l.awardBoostersWithRemainingMoves,
           "awardBoostersWithRemainingMoves");
    r.Enum(j, "awardedBoosterType", l.awardedBoosterType, "awardedBoosterType");
    r.Int(j, "collectableChance", l.collectableChance, "collectableChance");
    r.EnumMap(j, "availableBoosters", l.availableBoosters, "availableBoosters");
    r.Enum(j, "goalType", l.goalType, "goalType");
    // The scalar reads above are not checked one by one. This single test covers them, so a partly
    // filled level never leaves the function.
    if (!r.Ok()) return fail();
    return l;
}

int32_t Level::BlockCount(int colorIndex) const {
    switch (colorIndex) {
        case 0:
            return block1;
        case 1:
            return block2;
        case 2:
            return block3;
        case 3:
            return block4;
        case 4:
            return block5;
        case 5:
            return block6;
        default:
            return 0;
    }
}

void Level::ChangeAllColor(eng::Random& random) {
    std::array<int, 3> p{0, 1, 2};
    // p[k] is the new colour of colour k. Draws of 1, 1, 0 turn {0, 1, 2} into {1, 0, 2}, leave
    // it, then make {2, 0, 1}: colour 0 becomes 2, 1 becomes 0 and 2 becomes 1.
    for (int i = 0; i < 3; ++i) std::swap(p[i], p[random.RangeInclusive(0, 2)]);
    // Every list is collected before any cell changes colour, so a swap never chains.
    std::array<std::vector<size_t>, 3> cells;
    for (size_t i = 0; i < tiles.size(); ++i) {
        int c = static_cast<int>(tiles[i].type);
        // Cells of any other type are not collected and so keep their type.
        if (c >= 0 && c < 3) cells[c].push_back(i);
    }
    for (int k = 0; k < 3; ++k) {
        if (p[k] == k) continue;
        for (size_t i : cells[k]) tiles[i].type = ColorBlock(p[k]);
    }
}

void Level::RotateTiles(int turns) {
    constexpr size_t kCells = kSide * kSide;
    // The turn reads indices 0 to 99, so a shorter list must be refused before the loop.
    if (tiles.size() < kCells) {
        eng::log::Warn("RotateTiles: the level has {} cells, not {}; left as it is", tiles.size(), kCells);
        return;
    }
    for (int t = 0; t < turns; ++t) {
        // The turn is written into a copy, because writing into tiles directly would overwrite
        // cells still to be read. Cells past the first 100 are not moved.
        std::vector<BlockTile> turned(tiles.begin(), tiles.end());
        // Cells are stored row by row at x + 10 * y. Index 3, which is (3, 0), goes to (0, 6),
        // index 60; a second turn takes it to (6, 9), index 96. Four turns restore the grid, and
        // zero or negative turns do nothing.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) turned[x + kSide * y] = tiles[(kSide - 1 - y) + kSide * x];
        std::copy(turned.begin(), turned.begin() + kCells, tiles.begin());
    }
}

}  // namespace board
