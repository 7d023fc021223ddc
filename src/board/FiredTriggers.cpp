/*
 * Lists fired triggers as JSON rows in the order given, with the board's name where asked for.
 */
#include "board/FiredTriggers.h"

#include <nlohmann/json.hpp>

namespace board {

nlohmann::json TriggersJson(const std::vector<FiredTrigger>& fired, bool withBoard) {
    // Made an array up front, so an empty list gives [] and not null.
    auto out = nlohmann::json::array();
    for (const auto& t : fired) {
        nlohmann::json row = {{"cell", t.cell}, {"trigger", t.trigger}};
        if (withBoard) row["board"] = t.board;
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace board
