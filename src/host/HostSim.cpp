// The runner's view of the host subsystem: which host is in use, the server the game talks
// to, and the analytics events sent since the previous state. (The runner's scripted host and
// its "host" command live with the runner, in app/SimHost.)
#include <nlohmann/json.hpp>

#include "core/Sim.h"
#include "core/World.h"
#include "host/HostActivity.h"
#include "host/UmengDisMgr.h"
#include "net/HttpRequester.h"

REDTILE_SIM_STATE("host", [](core::SimContext& ctx, nlohmann::json& state) {
    bool onDevice = ctx.world.Find<host::HostActivity>() && host::HostActivity::Instance().Connected();
    state["host"] = {{"kind", onDevice ? "scripted" : "off-device"}, {"server", net::ServerUrl()}};
    nlohmann::json events = nlohmann::json::array();
    if (auto* u = ctx.world.Find<host::UmengDisMgr>())
        for (auto& e : u->TakeSent())
            events.push_back(e.label.empty() ? nlohmann::json{{"key", e.key}}
                                             : nlohmann::json{{"key", e.key}, {"label", e.label}});
    state["analytics"] = events;
});
