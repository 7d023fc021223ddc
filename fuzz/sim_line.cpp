// The scenario runner's command lines (one JSON object a line), through the real registry of
// commands, on one World for the whole run as in a runner session. Commands that write files
// (screenshots) and long work asked for on purpose (minutes of game time, thousands of autoplay
// levels) are left out: they are the runner doing what it was told, not a parser fault.
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>

#include "FuzzWorld.h"
#include "core/Sim.h"

namespace {
bool AsksForLongWork(const nlohmann::json& j) {
    if (j.is_number()) return std::fabs(j.get<double>()) > 120;
    if (j.is_structured())
        for (const auto& v : j)
            if (AsksForLongWork(v)) return true;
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
    const std::string line = fuzz::Text(data, size);
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded()) {
        if (j.is_object() && j.contains("cmd") && j["cmd"].is_string()) {
            const auto cmd = j["cmd"].get<std::string>();
            if (cmd == "screenshot" || cmd == "quit") return 0;
        }
        if (AsksForLongWork(j)) return 0;
    }
    auto& ctx = Context();
    (void)core::RunSimLine(ctx, line);
    ctx.quit = false;
    fuzz::ForgetLog();
    return 0;
}
