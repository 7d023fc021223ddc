// The scenario runner's command lines (one JSON object a line), through the real registry of
// commands, on one World for the whole run as in a runner session. Commands that write files
// (screenshots) and long work asked for on purpose (more than two seconds of game time, more
// than one autoplay level, autoplay in forked processes) are left out: they are the runner
// doing what it was told, not a parser fault.
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>

#include "FuzzWorld.h"
#include "core/Sim.h"

namespace {
// Game time a line may ask for. Frames are the runner's slow part: a fuzzed "advance" of two
// minutes or an autoplay of a hundred levels took seconds an input, so the run learnt little.
constexpr double kSeconds = 2;
constexpr double kFrames = 120;

bool AsksForLongWork(const nlohmann::json& j, const std::string& key = {}) {
    if (j.is_number()) {
        const double v = std::fabs(j.get<double>());
        if (key == "seconds" || key == "gameSeconds") return v > kSeconds;
        if (key == "frames") return v > kFrames;
        if (key == "levels" || key == "jobs") return v > 1;  // jobs: no process forks under the fuzzer
        if (key == "x" || key == "y" || key == "n" || key == "level") return false;  // places, not work
        return v > 120;
    }
    if (j.is_object())
        for (const auto& [k, v] : j.items())
            if (AsksForLongWork(v, k)) return true;
    if (j.is_array())
        for (const auto& v : j)
            if (AsksForLongWork(v, key)) return true;
    return false;
}

core::SimContext& Context() {
    static std::unique_ptr<core::SimContext> ctx = [] {
        auto c = std::make_unique<core::SimContext>(core::SimContext{fuzz::World()});
        core::SetupSim(*c);
        return c;
    }();
    return *ctx;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line = fuzz::Text(data, size);
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded()) {
        if (j.is_object() && j.contains("cmd") && j["cmd"].is_string()) {
            const auto cmd = j["cmd"].get<std::string>();
            if (cmd == "screenshot" || cmd == "quit") return 0;
        }
        if (AsksForLongWork(j)) return 0;
        // An autoplay stuck behind a dialog plays on to its bound of game time, 30 days unless
        // the line gives one.
        if (j.is_object() && j.value("cmd", nlohmann::json()) == "autoplay" && !j.contains("gameSeconds")) {
            j["gameSeconds"] = static_cast<int>(kSeconds);
            line = j.dump();
        }
    }
    auto& ctx = Context();
    (void)core::RunSimLine(ctx, line);
    ctx.quit = false;
    fuzz::ForgetLog();
    return 0;
}
