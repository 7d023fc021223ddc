// The server-synchronised clock: "now" for all game logic. Milliseconds since 1970 UTC as a
// 64-bit value written whole by the ticking thread and read whole by the frame loop.
#pragma once

#include <atomic>
#include <cstdint>

#include "util/DateTime.h"

namespace net {

class GameClockOnTimeStamp {
public:
    // 0 until the server time is known.
    double NowTimeStamp() const { return static_cast<double>(nowMs_.load()); }
    // NowTimeStamp as a local date-time.
    util::DateTime NowTime() const { return util::DateTime::FromUnixMsLocal(nowMs_.load()); }
    // Fixes "now" (the runner's --now, tests).
    void SetNow(int64_t unixMs) { nowMs_.store(unixMs); }

private:
    std::atomic<int64_t> nowMs_{0};
};

class GameClock2 {
public:
    static GameClockOnTimeStamp& GameClock();
};

}  // namespace net
