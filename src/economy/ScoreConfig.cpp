#include "economy/ScoreConfig.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "core/World.h"
#include "engine/Log.h"

namespace economy {

std::optional<std::vector<ScoreConfig>> LoadScoreConfig(std::string_view path) {
    auto text = core::World::Current().Engine().resources.LoadText(path);
    if (!text) {
        eng::log::Error("{}: sheet not found", path);
        return std::nullopt;
    }
    return ParseScoreConfig(*text, path);
}

std::optional<std::vector<ScoreConfig>> ParseScoreConfig(std::string_view text, std::string_view file) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        eng::log::Error("{}: not JSON text", file);
        return std::nullopt;
    }
    if (!j.is_array()) {
        eng::log::Error("{}: field '(sheet)': expected a list of rows", file);
        return std::nullopt;
    }
    std::vector<ScoreConfig> rows;
    std::set<int32_t> ids;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        std::string at = "[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            eng::log::Error("{}: field '{}': expected a row object", file, at);
            return std::nullopt;
        }
        ScoreConfig row;
        for (auto [key, out] : {std::pair{"id", &row.id}, std::pair{"addScore", &row.addScore},
                                std::pair{"deductScore", &row.deductScore}}) {
            auto it = e.find(key);
            if (it == e.end()) continue;
            if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN ||
                it->get<int64_t>() > INT32_MAX) {
                eng::log::Error("{}: field '{}.{}': expected a 32-bit integer", file, at, key);
                return std::nullopt;
            }
            *out = it->get<int32_t>();
        }
        if (!ids.insert(row.id).second) {
            eng::log::Error("{}: field '{}.id': key {} appears twice", file, at, row.id);
            return std::nullopt;
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace economy
