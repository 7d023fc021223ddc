// Conversions between milliseconds since 1970-01-01 00:00 UTC and local date-times, as the
// server clock and everything reading it use them.
#pragma once

#include <cstdint>

#include "util/DateTime.h"

namespace net {

struct TimeExtension {
    // 1970-01-01 00:00 UTC in local time, plus the milliseconds.
    static util::DateTime ToDateTime(int64_t unixMs) { return util::DateTime::FromUnixMsLocal(unixMs); }
    // The difference from that same local epoch, in milliseconds.
    static int64_t ToMilliseconds(const util::DateTime& t) { return t.ToUnixMsLocal(); }
};

}  // namespace net
