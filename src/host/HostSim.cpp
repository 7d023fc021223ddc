// The runner's view of the host: which host is in use, the calls made into it, the analytics
// events sent, and a command to play the host's part (answers by hand or by standing rules).
#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Sim.h"
#include "core/World.h"
#include "host/HostActivity.h"
#include "host/ScriptedHost.h"
#include "host/UMCheck.h"
#include "host/UmengDisMgr.h"
#include "net/HttpRequester.h"

REDTILE_SIM_OPTION(
    "host", "scripted|none", "scripted",
    "the host activity of the run: a scripted host that answers by standing rules and on command, or "
    "none (off-device answers)");

namespace host {
namespace {

ScriptedHost* Scripted(core::World& w) {
    return dynamic_cast<ScriptedHost*>(w.Find<HostActivity>());
}

ScriptedHost& RequireScripted(app::SimContext& ctx) {
    auto* h = Scripted(ctx.world);
    if (!h) throw app::SimError("the host in use is not the scripted one (run with --host scripted)");
    return *h;
}

bool ValidMode(const std::string& m) {
    return m == "complete" || m == "close" || m == "fail" || m == "none";
}

nlohmann::json HostCommand(app::SimContext& ctx, const nlohmann::json& cmd) {
    auto& h = RequireScripted(ctx);
    auto& a = h.autoAnswers;
    if (cmd.contains("rewarded")) {
        auto m = app::SimString(cmd, "rewarded");
        if (!ValidMode(m)) throw app::SimError("rewarded must be complete, close, fail or none");
        a.rewarded = m;
    }
    if (cmd.contains("next")) {
        if (!cmd["next"].is_array()) throw app::SimError("next must be a list");
        for (auto& m : cmd["next"]) {
            if (!m.is_string() || !ValidMode(m.get<std::string>()))
                throw app::SimError("next holds complete, close, fail or none");
            a.rewardedNext.push_back(m.get<std::string>());
        }
    }
    if (cmd.contains("ecpm")) a.ecpm = app::SimString(cmd, "ecpm");
    if (cmd.contains("auto")) {
        if (!cmd["auto"].is_boolean()) throw app::SimError("auto must be true or false");
        a.enabled = cmd["auto"].get<bool>();
    }
    if (cmd.contains("schedule")) {
        if (!cmd["schedule"].is_object()) throw app::SimError("schedule must be an object");
        for (auto& [k, v] : cmd["schedule"].items()) {
            if (!v.is_string()) throw app::SimError("schedule answers are texts");
            a.schedule[k] = v.get<std::string>();
        }
    }
    if (cmd.contains("returns")) {
        if (!cmd["returns"].is_object()) throw app::SimError("returns must be an object");
        for (auto& [k, v] : cmd["returns"].items()) {
            if (!v.is_string()) throw app::SimError("returns are texts");
            h.returns[k] = v.get<std::string>();
        }
    }
    if (cmd.contains("answer")) {
        auto& ans = cmd["answer"];
        if (!ans.is_object()) throw app::SimError(R"(answer must be {"method":M,"text":T,"receiver":R})");
        auto method = app::SimString(ans, "method");
        std::string receiver = ans.contains("receiver") ? app::SimString(ans, "receiver") : "AndroidHelper";
        std::optional<std::string> text;
        if (ans.contains("text")) text = app::SimString(ans, "text");
        h.Answer(receiver, method, text);
        // Delivered by the next frame, as a real host's message would be.
        ctx.world.Engine().Step(ctx.frameSeconds);
    }
    return {{"auto", a.enabled}, {"rewarded", a.rewarded}, {"queued", a.rewardedNext}};
}

}  // namespace
}  // namespace host

REDTILE_SIM_SETUP("host", [](app::SimContext& ctx) {
    // The analytics tally takes over the stored one after half a second, as at a real start.
    host::UMCheck::Instance().Init();
    if (ctx.world.Find<host::HostActivity>()) return;
    if (ctx.world.Options().Setting("host", "scripted") == "none") return;
    auto& h = ctx.world.Install<host::HostActivity, host::ScriptedHost>();
    h.autoAnswers.enabled = true;
    h.returns["GetAppid"] = ctx.world.Options().Setting("project-id", "10001");
});

REDTILE_SIM_COMMAND(
    "host",
    R"({"cmd":"host","answer":{"method":"AdCompleteCallback","text":"35","receiver":"AndroidHelper"},"auto":true,"rewarded":"complete|close|fail|none","next":["close"],"ecpm":"10","schedule":{"tx_half":"5"},"returns":{"GetAppid":"10001"}} plays the scripted host: sends one callback message (delivered in one frame), sets its standing answers (auto on/off, how rewarded videos end, their revenue figure, interstitial schedules) and what methods return at once)",
    host::HostCommand);

REDTILE_SIM_STATE("host", [](app::SimContext& ctx, nlohmann::json& state) {
    auto* h = host::Scripted(ctx.world);
    state["host"] = {{"kind", h ? "scripted" : "none"}, {"server", net::ServerUrl()}};
    nlohmann::json calls = nlohmann::json::array();
    if (h)
        for (auto& c : h->TakeCalls()) calls.push_back(c.method + " " + host::DescribeArgs(c.args));
    state["hostCalls"] = calls;
    nlohmann::json events = nlohmann::json::array();
    if (auto* u = ctx.world.Find<host::UmengDisMgr>())
        for (auto& e : u->TakeSent())
            events.push_back(e.label.empty() ? nlohmann::json{{"key", e.key}}
                                             : nlohmann::json{{"key", e.key}, {"label", e.label}});
    state["analytics"] = events;
});
