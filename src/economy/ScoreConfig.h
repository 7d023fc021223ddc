// The score table, sheet `ScoreConfig` of the configuration workbook: row i gives the points
// of the (i+1)-th tile of a removed group and the points charged for the (i+1)-th tile left
// at the end of a level. The classic scene takes the rows when it starts; the configuration
// manager will own the sheet once it loads the workbook.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace economy {

struct ScoreConfig {
    int32_t id = 0;
    int32_t addScore = 0;
    int32_t deductScore = 0;
};

// The rows of "GameConfig/ScoreConfig" (a JSON list of rows) in sheet order. Nothing, with an
// error in the log naming the file and the field, when the sheet is missing or malformed.
std::optional<std::vector<ScoreConfig>> LoadScoreConfig(std::string_view path = "GameConfig/ScoreConfig");
std::optional<std::vector<ScoreConfig>> ParseScoreConfig(std::string_view text, std::string_view file);

}  // namespace economy
