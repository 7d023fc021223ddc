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

// A withdrawal sent to the server whose outcome is not booked yet, kept so that a game killed
// between the server's acceptance and the booking still books it (from the server's history)
// exactly once at the next start.
struct PendingWithdrawal {
    int id = 0;
    float rmb = 0;           // the tier, in yuan
    std::string key;         // the withdrawal key sent
    std::string time;        // the game clock's date-time text when it was sent
    int known = 0;           // records of this key and tier the balance held when it was sent
    bool offDevice = false;  // sent with no host: that service takes every withdrawal at once
};

// The journal of such withdrawals; a damaged one reads as empty (nothing was booked from it).
nlohmann::json PendingToJson(const std::vector<PendingWithdrawal>& list);
std::vector<PendingWithdrawal> PendingFromJson(const nlohmann::json& j);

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
