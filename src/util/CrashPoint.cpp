#include "util/CrashPoint.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace util {
namespace {
struct Target {
    std::string name;
    long pass = 0;  // 0: no point is armed
};

const Target& Armed() {
    static const Target target = [] {
        Target t;
        const char* armed = std::getenv("REDTILE_CRASH_AT");
        if (!armed) return t;
        std::string s(armed);
        auto at = s.find('@');
        t.name = s.substr(0, at);
        t.pass = at == std::string::npos ? 1 : std::strtol(s.c_str() + at + 1, nullptr, 10);
        return t;
    }();
    return target;
}
std::atomic<long> passes{0};
}  // namespace

void CrashPoint(const char* name) {
    // REDTILE_CRASH_LOG=FILE notes every pass, one name a line, so the trials know which points a
    // session reaches and how often before they arm one.
    static const char* const log = std::getenv("REDTILE_CRASH_LOG");
    if (log) {
        if (std::FILE* f = std::fopen(log, "a")) {
            std::fputs(name, f);
            std::fputc('\n', f);
            std::fclose(f);
        }
    }
    const Target& t = Armed();
    if (t.pass <= 0 || t.name != name) return;
    if (passes.fetch_add(1) + 1 == t.pass) std::raise(SIGKILL);
}

}  // namespace util
