/*
 * Loads the tuning record and answers the score and zoom lookups made on it. Load fetches the
 * text, Parse copies the JSON keys into a fresh GameConfiguration through one RecordReader, and
 * that reader's error state decides at the end whether the caller gets the whole record or
 * nothing. Lists of records go through ReadList, which hands each element to its own reader
 * function. Creating the PuzzleMatchManager also runs Load, to supply the starting lives and
 * coins.
 */
#include "board/GameConfiguration.h"

#include <nlohmann/json.hpp>

#include "board/Block.h"
#include "board/RecordReader.h"
#include "core/World.h"
#include "platform/PrefsStore.h"
#include "ui/PuzzleMatchManager.h"

namespace board {

// A first run's lives and coins come from the game configuration, set when the application
// manager first starts (with the other first-run defaults).
REDTILE_ON_CREATE(ui::PuzzleMatchManager, [](ui::PuzzleMatchManager&) {
    auto& prefs = core::World::Current().Prefs();
    if (auto config = GameConfiguration::Load("game_configuration")) {
        // Each key is tested by itself and written only when absent, so a later start does not
        // refill lives or coins already saved. When the record fails to load nothing is written,
        // and the next start can still set both.
        if (!prefs.HasKey("num_lives")) prefs.SetInt("num_lives", config->maxLives);
        if (!prefs.HasKey("num_coins")) prefs.SetInt("num_coins", config->initialCoins);
    }
});
namespace {

constexpr BoosterType kBoosters[] = {BoosterType::HorizontalBomb, BoosterType::VerticalBomb,
                                     BoosterType::Dynamite, BoosterType::ColorBomb};

// The "$type" tag picks which record is built, and the variant keeps that concrete type for the
// score lookups to test. An unknown tag is an error that makes Parse return nothing.
void ReadOverride(RecordReader& r, const nlohmann::json& e, const std::string& field,
                  std::vector<ScoreOverride>& out) {
    if (!r.RequireObject(e, field)) return;
    std::string type = r.TypeTag(e, field);
    // Stops here when the tag could not be read; otherwise an empty type would pass for an
    // untagged record below.
    if (!r.Ok()) return;
    // Takes the base record by reference, so the one reader fills the score of all four kinds.
    auto common = [&](TileScoreOverride& o) { r.Int(e, "score", o.score, field + ".score"); };
    // A record without a tag counts as the plain kind. It names no block or blocker, so GetScore
    // and GetBlockerScore pass over it.
    if (type.empty() || type == "TileScoreOverride") {
        TileScoreOverride o;
        common(o);
        out.push_back(o);
    } else if (type == "BlockScore") {
        BlockScore o;
        common(o);
        r.Enum(e, "type", o.type, field + ".type");
        out.push_back(o);
    } else if (type == "BlockerScore") {
        BlockerScore o;
        common(o);
        r.Enum(e, "type", o.type, field + ".type");
        out.push_back(o);
    } else if (type == "BoosterScore") {
        BoosterScore o;
        common(o);
        r.Enum(e, "type", o.type, field + ".type");
        out.push_back(o);
    } else {
        r.Fail(field + ".$type", fmt::format("'{}' is not a score override record", type));
    }
}

// The path f comes from ReadList and holds the list's key and the element's index, so an error can
// name the exact field.
void ReadResolution(RecordReader& r, const nlohmann::json& e, const std::string& f,
                    std::vector<ResolutionOverride>& out) {
    if (!r.RequireObject(e, f)) return;
    ResolutionOverride o;
    r.String(e, "name", o.name, f + ".name");
    r.Int(e, "width", o.width, f + ".width");
    r.Int(e, "height", o.height, f + ".height");
    r.Float(e, "zoomLevel", o.zoomLevel, f + ".zoomLevel");
    r.Float(e, "canvasScalingMatch", o.canvasScalingMatch, f + ".canvasScalingMatch");
    out.push_back(o);
}

void ReadIap(RecordReader& r, const nlohmann::json& e, const std::string& f, std::vector<IapItem>& out) {
    if (!r.RequireObject(e, f)) return;
    IapItem o;
    r.String(e, "storeId", o.storeId, f + ".storeId");
    r.Int(e, "numCoins", o.numCoins, f + ".numCoins");
    r.Int(e, "discount", o.discount, f + ".discount");
    r.Bool(e, "mostPopular", o.mostPopular, f + ".mostPopular");
    r.Bool(e, "bestValue", o.bestValue, f + ".bestValue");
    r.Enum(e, "coinIcon", o.coinIcon, f + ".coinIcon");
    out.push_back(o);
}

// Reads the list under key by calling each(reader, element, path, out) for its elements in order.
// A missing or null key leaves out as it was; a list that is present replaces its contents, and an
// empty one empties it. The loop ends at the first element that fails.
template <class T, class Fn>
void ReadList(RecordReader& r, const nlohmann::json& j, const char* key, std::vector<T>& out, Fn each) {
    const auto* v = RecordReader::Member(j, key);
    if (!v || v->is_null() || !r.Ok()) return;
    if (!v->is_array()) return r.Fail(key, "expected a list");
    out.clear();
    for (size_t i = 0; r.Ok() && i < v->size(); ++i) each(r, (*v)[i], RecordReader::Index(key, i), out);
}

}  // namespace

// Sets the booster tables before a record is read. Parse starts from an object built here, so
// these are the values its EnumMap calls find.
GameConfiguration::GameConfiguration() {
    boosterNeededMatches = {{BoosterType::HorizontalBomb, 5},
                            {BoosterType::VerticalBomb, 5},
                            {BoosterType::Dynamite, 6},
                            {BoosterType::ColorBomb, 7}};
    for (auto b : kBoosters) {
        ingameBoosterAmount[b] = 1;
        ingameBoosterCost[b] = 100;
    }
}

std::optional<GameConfiguration> GameConfiguration::Load(std::string_view path) {
    auto text = RecordReader::LoadAsset(path, "configuration file");
    if (!text) return std::nullopt;
    return Parse(*text, path);
}

// The file name is used only for the reader's messages; the text may come from anywhere.
std::optional<GameConfiguration> GameConfiguration::Parse(std::string_view text, std::string_view file) {
    RecordReader r{std::string(file)};
    auto parsed = r.ParseObject(text);
    if (!parsed) return std::nullopt;
    const nlohmann::json& j = *parsed;
    GameConfiguration c;
// One token serves as JSON key, member name and the field named in errors. Renaming a member
// therefore changes the key it is read from, and the records must change with it.
#define REDTILE_INT(f) r.Int(j, #f, c.f, #f)
#define REDTILE_STR(f) r.String(j, #f, c.f, #f)
    REDTILE_INT(maxLives);
    REDTILE_INT(timeToNextLife);
    REDTILE_INT(livesRefillCost);
    REDTILE_INT(initialCoins);
    REDTILE_INT(numExtraMoves);
    REDTILE_INT(extraMovesCost);
    REDTILE_INT(numExtraTime);
    REDTILE_INT(extraTimeCost);
    REDTILE_INT(defaultTileScore);
    ReadList(r, j, "tileScoreOverrides", c.tileScoreOverrides, ReadOverride);
    r.EnumMap(j, "boosterNeededMatches", c.boosterNeededMatches, "boosterNeededMatches");
    r.EnumMap(j, "ingameBoosterAmount", c.ingameBoosterAmount, "ingameBoosterAmount");
    r.EnumMap(j, "ingameBoosterCost", c.ingameBoosterCost, "ingameBoosterCost");
    r.Float(j, "defaultZoomLevel", c.defaultZoomLevel, "defaultZoomLevel");
    r.Float(j, "defaultCanvasScalingMatch", c.defaultCanvasScalingMatch, "defaultCanvasScalingMatch");
    ReadList(r, j, "resolutionOverrides", c.resolutionOverrides, ReadResolution);
    REDTILE_STR(adsGameIdIos);
    REDTILE_STR(adsGameIdAndroid);
    r.Bool(j, "adsTestMode", c.adsTestMode, "adsTestMode");
    REDTILE_INT(rewardedAdCoins);
    ReadList(r, j, "iapItems", c.iapItems, ReadIap);
    REDTILE_INT(startCreate);
    REDTILE_INT(createInvterval);
    REDTILE_INT(initNum);
    REDTILE_INT(probability);
    REDTILE_INT(maxRedMeanwhile);
    REDTILE_INT(upper);
    REDTILE_INT(star1);
    REDTILE_INT(star2);
    REDTILE_INT(star3);
    // Tested for first, unlike the other keys: without it the field keeps 0, the value on which
    // ReviveBonus turns to star3.
    if (j.contains("reviveScore")) REDTILE_INT(reviveScore);
    REDTILE_INT(difficultyLevel1);
    REDTILE_INT(difficultyLevel2);
    REDTILE_INT(difficultyLevel3);
    REDTILE_INT(difficultyLevel4);
    REDTILE_INT(difficultyLevel5);
    REDTILE_INT(difficultyLevel6);
    r.IntList(j, "difficultyLevels", c.difficultyLevels, "difficultyLevels");
    REDTILE_STR(difficultyStr1);
    REDTILE_STR(difficultyStr2);
    REDTILE_STR(difficultyStr3);
    REDTILE_STR(difficultyStr4);
    REDTILE_STR(difficultyStr5);
    r.IntListList(j, "difficultyColorList", c.difficultyColorList, "difficultyColorList");
    REDTILE_INT(scoreAdd4);
    REDTILE_INT(scoreAdd5);
    REDTILE_INT(scoreAdd6);
#undef REDTILE_INT
#undef REDTILE_STR
    // One check covers all the reads above, so a half-filled record never reaches a caller.
    if (!r.Ok()) return std::nullopt;
    return c;
}

int32_t GameConfiguration::GetScore(const TileEntity& tile) const {
    // The game has no booster objects on the board, so only blocks can carry an override.
    if (const auto* block = dynamic_cast<const Block*>(&tile)) {
        // The first match wins: with Block2 listed at 20 and again at 50, a Block2 tile scores 20.
        for (const auto& o : tileScoreOverrides)
            if (const auto* s = std::get_if<BlockScore>(&o); s && s->type == block->type) return s->score;
    }
    return defaultTileScore;
}

// The same first-match search over the blocker records; a type without one gets defaultTileScore.
int32_t GameConfiguration::GetBlockerScore(BlockerType type) const {
    for (const auto& o : tileScoreOverrides)
        if (const auto* s = std::get_if<BlockerScore>(&o); s && s->type == type) return s->score;
    return defaultTileScore;
}

// Width and height must both match exactly, with no nearest size and no swapping: an override for
// 1080 × 1920 does not apply to a 1920 × 1080 screen.
float GameConfiguration::GetZoomLevel(int screenWidth, int screenHeight) const {
    for (const auto& o : resolutionOverrides)
        if (o.width == screenWidth && o.height == screenHeight) return o.zoomLevel;
    return defaultZoomLevel;
}

}  // namespace board
