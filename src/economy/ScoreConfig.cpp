/*
 * Supplies the score rows either from the sheet ConfigMgr already holds or from another resource
 * file. The second route loads the text and hands it to ParseScoreConfig, which can also be called
 * on its own. Both give the caller its own vector, or nullopt on failure.
 */
#include "economy/ScoreConfig.h"

#include <nlohmann/json.hpp>

#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace economy {

void ScoreConfig::Read(RowReader& r) {
    id = r.Int("id");
    addScore = r.Int("addScore");
    deductScore = r.Int("deductScore");
}

std::optional<std::vector<ScoreConfig>> LoadScoreConfig(std::string_view path) {
    if (path == "GameConfig/ScoreConfig" || path == "GameConfig/ScoreConfig.json") {
        // The workbook's own copy: loaded (and reported when broken) once, like every sheet.
        auto& sheet = ConfigMgr::Instance().Sheet<ScoreConfig>();
        if (!sheet.Error().empty()) return std::nullopt;
        return sheet.Rows();
    }
    auto text = core::World::Current().Engine().resources.LoadText(path);
    if (!text) {
        eng::log::Error("{}: sheet not found", path);
        return std::nullopt;
    }
    return ParseScoreConfig(*text, path);
}

std::optional<std::vector<ScoreConfig>> ParseScoreConfig(std::string_view text, std::string_view file) {
    // With exceptions switched off, malformed text yields a discarded value, which the next check
    // turns into a logged failure.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        eng::log::Error("{}: not JSON text", file);
        return std::nullopt;
    }
    auto sheet = GameConfigSheet<ScoreConfig>::FromJson(j, std::string(file));
    // One sheet error rejects the whole table, so a caller gets no partial rows.
    if (!sheet.Error().empty()) {
        eng::log::Error("{}: {}", file, sheet.Error());
        return std::nullopt;
    }
    return sheet.Rows();
}

}  // namespace economy
