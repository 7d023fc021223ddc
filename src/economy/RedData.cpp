/*
 * Converts the balance record, the daily record and the journal of pending withdrawals to JSON and
 * back. Writing is plain; reading decides how much damage to accept. The balance gives nothing
 * unless its four figures are sound, while a bad field in a history line falls back to a default.
 * The daily record is refused as a whole for one bad tier, and the journal drops just the bad
 * entry and keeps the rest.
 */
#include "economy/RedData.h"

#include <cmath>
#include <limits>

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

namespace {

// A stored figure read back, or nothing when the record is damaged: text where a number was
// written, or a number past the range of the field (a float written by hand as 1e300 does not
// become some other balance).
std::optional<int> StoredInt(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // The negated range test also refuses NaN, which fails both comparisons. It must come before
    // the casts, since converting an out-of-range double to int is undefined.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())) return std::nullopt;
    // A fractional number loses its fraction, so 2.9 gives 2.
    return v.is_number_integer() ? static_cast<int>(v.get<int64_t>()) : static_cast<int>(d);
}

std::optional<float> StoredFloat(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // The limit is checked in double, before narrowing; infinity and NaN fail it as well.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace

std::optional<RedData> RedData::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    // A missing key becomes a JSON null, which the two Stored readers refuse, so absent and
    // damaged figures take the same path.
    auto field = [&](const char* k) { return j.contains(k) ? j[k] : nlohmann::json(); };
    auto redIcon = StoredInt(field("redIcon")), rmbTimes = StoredInt(field("rmbTimes"));
    auto rmb = StoredFloat(field("rmb")), withdrawRmb = StoredFloat(field("withdrawRmb"));
    if (!redIcon || !rmb || !rmbTimes || !withdrawRmb) return std::nullopt;
    RedData d;
    d.redIcon = *redIcon;
    d.rmb = *rmb;
    d.rmbTimes = *rmbTimes;
    d.withdrawRmb = *withdrawRmb;
    // Absent records, or records that are not an array, leave the history empty and the balance
    // valid. One element that is not an object refuses the whole record.
    if (auto it = j.find("records"); it != j.end() && it->is_array()) {
        for (auto& r : *it) {
            if (!r.is_object()) return std::nullopt;
            // A withdrawal's line of history: a field of the wrong type reads as a missing one,
            // so the balance and the count of withdrawals stay.
            auto text = [&](const char* k) {
                return r.contains(k) && r[k].is_string() ? r[k].get<std::string>() : std::string();
            };
            RecordsData rec;
            rec.key = text("key");
            rec.time = text("time");
            // The contains test covers a missing key and value_or a wrong type or range; both give
            // 0.
            rec.rmb = r.contains("rmb") ? StoredFloat(r["rmb"]).value_or(0.f) : 0.f;
            rec.state = r.contains("state") ? StoredInt(r["state"]).value_or(0) : 0;
            d.records.push_back(std::move(rec));
        }
    }
    return d;
}

// Returns a pointer into todayWDs, so the count can be changed in place; it must not be kept once
// the list grows or is replaced. The tier must equal the stored float exactly. Null means the tier
// is not listed, which differs from a listed tier with 0 left.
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
            // is_object is tested first because value() throws on other kinds of JSON. A missing
            // key yields null and fails the number test.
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
        // An entry cannot do without its amount and key; the other fields fall back to 0, empty
        // text or false.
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
