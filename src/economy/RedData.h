// The two balance records of RedWithdrawData as they are kept in the RecordStore: RedData
// ("redDataKey": coins, cash, withdrawal records) and RedDayData ("redDayDataKey": the day of
// the last rollover and the day's remaining withdrawals per tier, in sheet order).
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/DateTime.h"

namespace economy {

// One withdrawal. state: 1 submitted and accepted, 4 under review, 7 review failed,
// 10 being credited; other values show as credited.
struct RecordsData {
    std::string key;
    std::string time;  // date-time text
    float rmb = 0;
    int state = 0;
    // Equal when all four fields are equal (a replayed history entry is not added twice).
    bool operator==(const RecordsData&) const = default;
};

struct RedData {
    int redIcon = 0;        // red-envelope coins held (10000 coins = 1 yuan)
    float rmb = 0;          // cash yuan held
    int rmbTimes = 0;       // cash red envelopes credited so far
    float withdrawRmb = 0;  // yuan withdrawn in total
    std::vector<RecordsData> records;

    nlohmann::json ToJson() const;
    // Nothing when the stored record is damaged (the caller reports it).
    static std::optional<RedData> FromJson(const nlohmann::json& j);
};

struct RedDayData {
    util::DateTime lastLoginTime;
    // Remaining withdrawals today per tier amount (yuan), in the order of the tier sheet; the
    // withdrawal dialog lays its tiers out in this order.
    std::vector<std::pair<float, int>> todayWDs;

    int* Remaining(float tier);
    nlohmann::json ToJson() const;
    static std::optional<RedDayData> FromJson(const nlohmann::json& j);
};

}  // namespace economy

template <>
struct std::hash<economy::RecordsData> {
    size_t operator()(const economy::RecordsData& r) const noexcept {
        return std::hash<std::string>()(r.key);
    }
};
