/*
 * Turns the server's tuning records from JSON into ServerConfig values and back, and splits the
 * interval text into two integers. ListFromJson passes each entry to FromJson, which reads member
 * by member and keeps the default of any it can't use, so one bad member doesn't cost the record.
 */
#include "economy/ServerConfig.h"

#include <charconv>

#include "engine/Log.h"

namespace economy {
namespace {

bool ParseInt(std::string_view s, int& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return false;
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be one number: "12a" stops at the "a" and fails, as does a value too
    // large for int. On failure `out` keeps its old value.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = v;
    return true;
}

template <class T>
void Member(const nlohmann::json& j, const char* name, T& out) {
    auto it = j.find(name);
    // An absent or null member keeps its default without a warning.
    if (it == j.end() || it->is_null()) return;
    bool fits = false;
    // An int member takes only JSON integers, so 3.0 is refused, while a floating-point member
    // also accepts a plain 3.
    if constexpr (std::is_same_v<T, std::string>)
        fits = it->is_string();
    else if constexpr (std::is_same_v<T, int>)
        fits = it->is_number_integer();
    else
        fits = it->is_number();
    if (!fits) {
        eng::log::Warn("server tuning record: member '{}' has the wrong type ({}); kept {}", name, it->dump(),
                       nlohmann::json(out).dump());
        return;
    }
    out = it->get<T>();
}

}  // namespace

std::optional<ServerConfig> ServerConfig::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    ServerConfig c;
    Member(j, "id", c.id);
    Member(j, "projectId", c.projectId);
    Member(j, "coefficientType", c.coefficientType);
    Member(j, "ecpmInterval", c.ecpmInterval);
    Member(j, "coefficientValue", c.coefficientValue);
    Member(j, "maxValue", c.maxValue);
    Member(j, "minValue", c.minValue);
    return c;
}

std::vector<ServerConfig> ServerConfig::ListFromJson(const nlohmann::json& biz) {
    std::vector<ServerConfig> out;
    if (!biz.is_array()) {
        eng::log::Warn("server tuning records: \"biz\" is not a list");
        return out;
    }
    for (auto& e : biz) {
        if (auto c = FromJson(e))
            out.push_back(std::move(*c));
        else
            eng::log::Warn("server tuning records: skipped an entry that is not an object: {}", e.dump());
    }
    return out;
}

nlohmann::json ServerConfig::ToJson() const {
    return {{"id", id},
            {"projectId", projectId},
            {"coefficientType", coefficientType},
            {"ecpmInterval", ecpmInterval},
            {"coefficientValue", coefficientValue},
            {"maxValue", maxValue},
            {"minValue", minValue}};
}

// Splits at the first comma: "10, 20" gives 10 and 20, while "1,2,3" fails because "2,3" isn't one
// number. Both outputs are written only once both halves parse, so false leaves them untouched.
bool ServerConfig::Interval(int& a, int& b) const {
    std::string_view s = ecpmInterval;
    auto comma = s.find(',');
    if (comma == std::string_view::npos) return false;
    int x, y;
    if (!ParseInt(s.substr(0, comma), x) || !ParseInt(s.substr(comma + 1), y)) return false;
    a = x;
    b = y;
    return true;
}

}  // namespace economy
