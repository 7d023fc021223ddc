// The score table, sheet `ScoreConfig` of the configuration workbook: row i gives the points
// of the (i+1)-th tile of a removed group and the points charged for the (i+1)-th tile left
// at the end of a level. ConfigMgr loads it with the rest of the workbook; the classic scene
// takes the rows when it starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "economy/GameConfigRows.h"

namespace economy {

struct ScoreConfig {
    static constexpr std::string_view kSheet = "ScoreConfig";
    int32_t id = 0;
    int32_t addScore = 0;
    int32_t deductScore = 0;
    int Key() const { return id; }
    void Read(RowReader& r);
    bool operator==(const ScoreConfig&) const = default;
};

// The rows of the score table in sheet order, as ConfigMgr loaded them from
// "GameConfig/ScoreConfig" (another path is read from that file). Nothing, with an error in
// the log naming the file and the reason, when the sheet is missing or malformed.
std::optional<std::vector<ScoreConfig>> LoadScoreConfig(std::string_view path = "GameConfig/ScoreConfig");
std::optional<std::vector<ScoreConfig>> ParseScoreConfig(std::string_view text, std::string_view file);

}  // namespace economy
