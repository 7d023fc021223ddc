// The game server's time answer, and the date the game makes of it.
#include "FuzzWorld.h"
#include "net/GameClock2.h"
#include "net/TimeExtension.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int64_t ms = net::ParseServerTime(fuzz::Text(data, size));
    if (ms < 0) __builtin_trap();  // never a time before 1970
    const auto date = net::TimeExtension::ToDateTime(ms);
    (void)net::TimeExtension::ToMilliseconds(date);
    return 0;
}
