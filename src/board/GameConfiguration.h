// The game's tuning record, resource "game_configuration": lives and coins, tile scores,
// camera zoom per screen size, red-envelope tile settings, target-score steps and the
// per-difficulty level ranges and colour lists. Each scene loads its own copy when it starts
// and treats it as read-only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "board/BoardEnums.h"

namespace board {

class TileEntity;

struct TileScoreOverride {
    int32_t score = 0;
};
struct BlockScore : TileScoreOverride {
    BlockType type = BlockType::Block1;
};
struct BlockerScore : TileScoreOverride {
    BlockerType type = BlockerType::None;
};
struct BoosterScore : TileScoreOverride {
    BoosterType type = BoosterType::HorizontalBomb;
};
// An element of tileScoreOverrides: its "$type" tag names the concrete record.
using ScoreOverride = std::variant<TileScoreOverride, BlockScore, BlockerScore, BoosterScore>;

struct ResolutionOverride {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    float zoomLevel = 0;
    float canvasScalingMatch = 0;
};

struct IapItem {
    std::string storeId;
    int32_t numCoins = 0;
    int32_t discount = 0;
    bool mostPopular = false;
    bool bestValue = false;
    CoinIcon coinIcon = CoinIcon::VerySmall;
};

class GameConfiguration {
  public:
    GameConfiguration();

    int32_t maxLives = 0;
    int32_t timeToNextLife = 0;
    int32_t livesRefillCost = 0;
    int32_t initialCoins = 0;
    int32_t numExtraMoves = 0;
    int32_t extraMovesCost = 0;
    int32_t numExtraTime = 0;
    int32_t extraTimeCost = 0;
    int32_t defaultTileScore = 0;
    std::vector<ScoreOverride> tileScoreOverrides;
    std::map<BoosterType, int32_t> boosterNeededMatches;
    std::map<BoosterType, int32_t> ingameBoosterAmount;
    std::map<BoosterType, int32_t> ingameBoosterCost;
    float defaultZoomLevel = 0;
    float defaultCanvasScalingMatch = 0;
    std::vector<ResolutionOverride> resolutionOverrides;
    std::string adsGameIdIos;
    std::string adsGameIdAndroid;
    bool adsTestMode = false;
    int32_t rewardedAdCoins = 0;
    std::vector<IapItem> iapItems;
    int32_t startCreate = 0;
    int32_t createInvterval = 0;
    int32_t initNum = 0;
    int32_t probability = 0;
    int32_t maxRedMeanwhile = 0;
    int32_t upper = 0;
    int32_t star1 = 0;
    int32_t star2 = 0;
    int32_t star3 = 0;
    // Points a revive adds. Kept apart from star3 (a level's step from level 21 on), which a
    // revive used to add: more than levels 1-10 ask in all, so every revive won. 0 (a record
    // without it): star3, as before.
    int32_t reviveScore = 0;
    int32_t ReviveBonus() const { return reviveScore > 0 ? reviveScore : star3; }
    int32_t difficultyLevel1 = 0, difficultyLevel2 = 0, difficultyLevel3 = 0;
    int32_t difficultyLevel4 = 0, difficultyLevel5 = 0, difficultyLevel6 = 0;
    std::vector<int32_t> difficultyLevels;
    std::string difficultyStr1, difficultyStr2, difficultyStr3, difficultyStr4, difficultyStr5;
    std::vector<std::vector<int32_t>> difficultyColorList;
    int32_t scoreAdd4 = 0;
    int32_t scoreAdd5 = 0;
    int32_t scoreAdd6 = 0;

    // Reads "game_configuration" (or another path). Nothing, with an error in the log naming
    // the file and the field, when it is missing, not JSON, or a field cannot be mapped.
    static std::optional<GameConfiguration> Load(std::string_view path = "game_configuration");
    static std::optional<GameConfiguration> Parse(std::string_view text, std::string_view file);

    // The score of a board object: its block type's override, else defaultTileScore.
    int32_t GetScore(const TileEntity& tile) const;
    int32_t GetBlockerScore(BlockerType type) const;
    // The zoom of the first resolution override for exactly this screen size, else the default.
    float GetZoomLevel(int screenWidth, int screenHeight) const;
};

}  // namespace board
