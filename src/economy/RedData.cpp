#include "economy/RedData.h"

#include "util/JsonFloat.h"

namespace economy {

nlohmann::json RedData::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (auto& r : records)
        list.push_back(
            {{"key", r.key}, {"time", r.time}, {"rmb", util::JsonFloat(r.rmb)}, {"state", r.state}});
    return {{"redIcon", redIcon},
            {"rmb", util::JsonFloat(rmb)},
            {"rmbTimes", rmbTimes},
            {"withdrawRmb", util::JsonFloat(withdrawRmb)},
            {"records", list}};
}

std::optional<RedData> RedData::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto num = [&](const char* k) { return j.contains(k) && j[k].is_number(); };
    if (!num("redIcon") || !num("rmb") || !num("rmbTimes") || !num("withdrawRmb")) return std::nullopt;
    RedData d;
    d.redIcon = j["redIcon"].get<int>();
    d.rmb = j["rmb"].get<float>();
    d.rmbTimes = j["rmbTimes"].get<int>();
    d.withdrawRmb = j["withdrawRmb"].get<float>();
    if (auto it = j.find("records"); it != j.end() && it->is_array()) {
        for (auto& r : *it) {
            if (!r.is_object()) return std::nullopt;
            RecordsData rec;
            rec.key = r.value("key", std::string());
            rec.time = r.value("time", std::string());
            rec.rmb = r.value("rmb", 0.f);
            rec.state = r.value("state", 0);
            d.records.push_back(std::move(rec));
        }
    }
    return d;
}

int* RedDayData::Remaining(float tier) {
    for (auto& [value, count] : todayWDs)
        if (value == tier) return &count;
    return nullptr;
}

nlohmann::json RedDayData::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (auto& [value, count] : todayWDs)
        list.push_back({{"value", util::JsonFloat(value)}, {"times", count}});
    return {{"lastLoginTime", lastLoginTime.ToText()}, {"todayWDs", list}};
}

std::optional<RedDayData> RedDayData::FromJson(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("lastLoginTime") || !j["lastLoginTime"].is_string())
        return std::nullopt;
    auto when = util::DateTime::Parse(j["lastLoginTime"].get<std::string>());
    if (!when) return std::nullopt;
    RedDayData d;
    d.lastLoginTime = *when;
    if (auto it = j.find("todayWDs"); it != j.end() && it->is_array()) {
        for (auto& e : *it) {
            if (!e.is_object() || !e.value("value", nlohmann::json()).is_number() ||
                !e.value("times", nlohmann::json()).is_number_integer())
                return std::nullopt;
            d.todayWDs.emplace_back(e["value"].get<float>(), e["times"].get<int>());
        }
    }
    return d;
}

nlohmann::json PendingToJson(const std::vector<PendingWithdrawal>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& p : list)
        out.push_back({{"id", p.id},
                       {"rmb", util::JsonFloat(p.rmb)},
                       {"key", p.key},
                       {"time", p.time},
                       {"known", p.known},
                       {"offDevice", p.offDevice}});
    return out;
}

std::vector<PendingWithdrawal> PendingFromJson(const nlohmann::json& j) {
    std::vector<PendingWithdrawal> out;
    if (!j.is_array()) return out;
    for (auto& e : j) {
        if (!e.is_object() || !e.contains("rmb") || !e["rmb"].is_number() || !e.contains("key") ||
            !e["key"].is_string())
            continue;
        auto whole = [&](const char* k) {
            return e.contains(k) && e[k].is_number_integer() ? e[k].get<int>() : 0;
        };
        PendingWithdrawal p;
        p.id = whole("id");
        p.rmb = e["rmb"].get<float>();
        p.key = e["key"].get<std::string>();
        p.time = e.contains("time") && e["time"].is_string() ? e["time"].get<std::string>() : std::string();
        p.known = whole("known");
        p.offDevice = e.contains("offDevice") && e["offDevice"].is_boolean() && e["offDevice"].get<bool>();
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace economy
