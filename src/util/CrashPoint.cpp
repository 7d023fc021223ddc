#include "util/CrashPoint.h"

#include <atomic>
#include <csignal>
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
    const Target& t = Armed();
    if (t.pass <= 0 || t.name != name) return;
    if (passes.fetch_add(1) + 1 == t.pass) std::raise(SIGKILL);
}

}  // namespace util
