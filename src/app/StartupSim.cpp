// The scenario runner's start-up: "boot" runs the game from the loading scene exactly as a
// start does, and the start-up's fields of "state". The network answers come from the real
// server; while the runner waits for them the frames it steps take no game time, so a run
// reads the same whether the server answers in one millisecond or in a hundred.
#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "app/CheckConfigUpdate.h"
#include "app/ServerTimeInit.h"
#include "core/Sim.h"
#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "engine/Engine.h"
#include "net/GameClock2.h"
#include "net/HttpRequester.h"

namespace app {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string SceneName(core::SimContext& ctx) {
    auto* s = ctx.world.Engine().CurrentScene();
    return s ? s->name : std::string();
}

// Frames of no game time until `done` holds or the real-time limit is reached.
template <class Pred>
bool WaitForNetwork(core::SimContext& ctx, Clock::time_point limit, Pred done) {
    auto& engine = ctx.world.Engine();
    while (!done()) {
        if (Clock::now() >= limit) return false;
        engine.Step(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

json Boot(core::SimContext& ctx, const json& cmd) {
    double wait = 5;
    if (auto it = cmd.find("wait"); it != cmd.end()) {
        if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 60)
            throw core::SimError("field 'wait' must be a number of seconds from 0 to 60");
        wait = it->get<double>();
    }
    auto& engine = ctx.world.Engine();
    auto& resources = engine.resources;
    if (!resources.HasScene("LoadingScene")) throw core::SimError("the scene LoadingScene is not registered");
    const auto limit = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(wait * 1000));

    engine.LoadScene("LoadingScene");
    engine.ApplyPendingChanges();
    engine.Step(0);  // the loading scene starts and sends its requests
    auto& http = net::HttpRequester::Instance();
    // The server time first, as a phone on a good network would have it before the bar fills.
    bool timeAnswered = WaitForNetwork(ctx, limit, [&] { return http.Pending() == 0; });
    // The one-second fill, then the switch to the classic level.
    const double fillEnd = engine.time.total + 1.5;
    while (SceneName(ctx) == "LoadingScene" && engine.time.total < fillEnd) engine.Step(ctx.frameSeconds);
    // The tuning request and the content check.
    bool settled = WaitForNetwork(
        ctx, limit, [&] { return http.Pending() == 0 && CheckConfigUpdate::Instance().Finished(); });

    auto& configs = economy::ConfigMgr::Instance().serverConfigs;
    return {{"scene", SceneName(ctx)},
            {"serverTime", !net::GameClock2::GameClock().ServerDateTime.Get().IsNever()},
            {"timeAnswered", timeAnswered},
            {"settled", settled},
            {"initRuns", ServerTimeInit::Instance().InitRuns()},
            {"serverConfigs", configs ? static_cast<int>(configs->size()) : -1},
            {"time", engine.time.total}};
}

void State(core::SimContext& ctx, json& state) {
    auto* found = ctx.world.Find<ServerTimeInit>();
    if (!found) return;
    auto& configs = economy::ConfigMgr::Instance().serverConfigs;
    state["startup"] = {{"initRuns", found->InitRuns()},
                        {"serverConfigs", configs ? static_cast<int>(configs->size()) : -1},
                        {"serverTime", !net::GameClock2::GameClock().ServerDateTime.Get().IsNever()}};
}

}  // namespace

REDTILE_SIM_COMMAND(
    "boot",
    R"({"cmd":"boot"} starts the game from the loading scene as a real start does: server )"
    R"(time, player record, WeChat, the one-second bar, the switch to the classic level, the )"
    R"(tuning request and the content check. Waits up to "wait" seconds (default 5) of real )"
    R"(time for the server's answers, stepping frames of no game time meanwhile)",
    Boot);
REDTILE_SIM_STATE("startup", State);

}  // namespace app
