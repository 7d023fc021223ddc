// One server tuning record of the start-up configuration answer ("biz" list): the revenue
// interval it applies to, the server coefficient and the cap of one rewarded red envelope.
// ConfigMgr holds the list and picks the record of each video's revenue figure.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace economy {

struct ServerConfig {
    std::string id;
    std::string projectId;
    int coefficientType = 0;
    std::string ecpmInterval;  // "a,b": applies when a <= revenue < b
    float coefficientValue = 1;
    int maxValue = 800;
    int minValue = 1;

    bool operator==(const ServerConfig&) const = default;

    // Reads the members by name; a member that is missing keeps its default, one of the wrong
    // type is logged and keeps its default. Nothing when `j` is not an object.
    static std::optional<ServerConfig> FromJson(const nlohmann::json& j);
    // Every object of a "biz" list, in answer order; other entries are logged and skipped.
    static std::vector<ServerConfig> ListFromJson(const nlohmann::json& biz);
    nlohmann::json ToJson() const;

    // Splits `ecpmInterval` at its first comma into two integers. False (nothing written)
    // when the text is not two integers separated by a comma.
    bool Interval(int& a, int& b) const;
};

}  // namespace economy
