/*
 * Plays the phone's side for the runner, with answers that a script can set. Call logs each
 * request, then either returns a text at once or posts a callback message, so the game hears ads,
 * logins and withdrawals through the same message route as on a device. The setup step installs
 * the host if no other is there, the "host" command changes its answers, and the "host-calls"
 * state reports what the game asked for since the last look. Queued answers are used up before the
 * standing ones.
 */
#include "app/SimHost.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Sim.h"
#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "engine/Engine.h"
#include "host/AndroidHelper.h"
#include "host/WeChatContral.h"
#include "host/WeChat_AndroidHelps.h"
#include "host/Wechat.h"
#include "net/GameClock2.h"

namespace app {
namespace {

// No text and an empty text are different messages: a closed ad sends none, while an unknown
// placement in the schedule sends an empty one.
void Answer(const std::string& method, std::optional<std::string> text = {}) {
    host::HostActivity::Post({host::AndroidHelper::kName, method, std::move(text)});
}

// The flag picks which of the two WeChat callbacks gets the text. The method names are matched as
// text, so their spelling has to stay as it is.
void AnswerWeChat(bool complete, std::string text) {
    host::HostActivity::Post({host::WeChat_AndroidHelps::kName,
                              complete ? "OnCompleteCallback" : "OnFaildCallback", std::move(text)});
}

// The tier amount a withdrawal key belongs to, as the server knows it.
float FeeOfKey(const std::string& key) {
    // The first row that lists the key wins: if "wd0030_1" stands in a row of value 0.3, the fee
    // is 0.3. A key in no row gives 0, and the withdrawal is still recorded with that fee.
    for (auto& row : economy::ConfigMgr::Instance().GetCongigLsit<economy::ShareRedSchdule>())
        for (auto& k : row.GetMoneyKey)
            if (k == key) return row.Value;
    return 0;
}

std::string FirstText(const host::HostArgs& args) {
    // A missing first argument or one of another type reads as an empty text, so callers need no
    // check of their own.
    if (!args.empty())
        if (auto* s = std::get_if<std::string>(&args[0])) return *s;
    return {};
}

}  // namespace

std::string SimHost::Call(const std::string& method, const host::HostArgs& args) {
    // Logged before the method is looked at, so requests this host has no branch for show up as
    // well; those return an empty text and post nothing.
    calls.push_back({method, host::DescribeArgs(args)});
    if (method == "showRwAd") {
        std::string mode = rewarded;
        // Each video takes one queued ending, then the standing one applies again: with "close",
        // "fail" queued and "complete" standing, three videos end in close, fail and complete.
        if (!rewardedQueue.empty()) {
            mode = rewardedQueue.front();
            rewardedQueue.erase(rewardedQueue.begin());
        }
        if (mode == "complete") {
            // The totals rise before the completion is posted, so dynamic figures the game asks
            // for in response already include this video. Videos that are closed or fail are not
            // counted.
            if (videos) {
                ++videos->all;
                ++videos->today;
            }
            Answer("AdCompleteCallback", ecpm);
        } else if (mode == "close")
            Answer("AdCloseCallback");
        else if (mode == "fail")
            Answer("AdErrorCallback");
    } else if (method == "showIntAd") {
        // Completion is answered whatever the script says; only the close message depends on it.
        Answer("AdIntCompleteCallback");
        if (interstitial == "close") Answer("AdIntCloseCallback");
    } else if (method == "GetExtraParams") {
        auto it = schedule.find(FirstText(args));
        // A placement with no entry still gets an answer, as silence would leave the game without
        // the callback.
        Answer("IntAdExtraParamsCallback", it == schedule.end() ? std::string() : it->second);
    } else if (method == "GetDynamicInfo" || method == "GetDynamicInfo2") {
        // Without totals both requests get the same fixed text. With revenue "10", 3 videos in all
        // and 2 today, the lifetime request answers "10:10:3:1" and the one for today "10:10:2",
        // which has one part fewer.
        if (!videos)
            Answer("DynamicInfoCallback", "100:10:200:1");
        else if (method == "GetDynamicInfo")
            Answer("DynamicInfoCallback", fmt::format("{}:10:{}:1", ecpm, videos->all));
        else
            Answer("DynamicInfoCallback", fmt::format("{}:10:{}", ecpm, videos->today));
    } else if (method == "wxLogin") {
        AnswerWeChat(true, host::Wechat::SimulatedLoginAnswer());
    } else if (method == "IsWXLogin") {
        AnswerWeChat(true, "1");
    } else if (method == "wxTixian") {
        AnswerWithdrawal(FirstText(args));
    } else if (method == "wxTixianHistory") {
        // A scripted history replaces the accepted withdrawals rather than adding to them, and a
        // silent history posts nothing at all.
        if (!historySilent)
            AnswerWeChat(true, nlohmann::json{{"data", history ? *history : accepted}}.dump());
    } else if (method == "GetAppid") {
        return core::World::Current().Options().Setting("project-id", "10001");
    } else if (method == "GetABFlag") {
        return "B";
    }
    return {};
}

void SimHost::AnswerWithdrawal(const std::string& key) {
    // The queue is consumed even by "none", so a list can hold an unanswered withdrawal between
    // two answered ones.
    std::string answer = withdraw;
    if (!withdrawQueue.empty()) {
        answer = withdrawQueue.front();
        withdrawQueue.erase(withdrawQueue.begin());
    }
    if (answer == "none") return;
    // What the server keeps: a paid or reviewed withdrawal, and one it says was already paid.
    int status = answer == "1" ? 1 : answer.find("213") != std::string::npos ? 4 : 0;
    if (status == 0 && (answer.find("402") != std::string::npos || answer.find("209") != std::string::npos))
        status = 1;
    if (status != 0)
        accepted.push_back({{"waKey", key},
                            {"fee", FeeOfKey(key)},
                            {"updatedAt", net::GameClock2::GameClock().NowTime().ToText()},
                            {"status", status}});
    // Only the exact text "1" reports success. A "402" is therefore refused to the game and yet
    // appears as paid when the history is asked for.
    AnswerWeChat(answer == "1", answer);
}

std::vector<SimHost::Entry> SimHost::TakeCalls() {
    // With 5 calls logged and 3 taken before, this returns the last 2. The log itself is kept, so
    // Count still covers the whole run.
    std::vector<Entry> out(calls.begin() + long(taken_), calls.end());
    taken_ = calls.size();
    return out;
}

int SimHost::Count(const std::string& method, const std::string& args) const {
    int n = 0;
    // Empty `args` matches calls with any arguments; otherwise the described text must be equal in
    // full. The whole condition decides between adding 1 and 0.
    for (auto& c : calls) n += c.method == method && (args.empty() || c.args == args) ? 1 : 0;
    return n;
}

namespace {

SimHost* Installed(core::World& w) {
    // Null both when no host is installed and when the installed one is of another type.
    return dynamic_cast<SimHost*>(w.Find<host::HostActivity>());
}

// For the command, which is useless without this host and so must fail loudly. The state report
// uses Installed instead and stays quiet.
SimHost& Require(core::SimContext& ctx) {
    auto* h = Installed(ctx.world);
    if (!h)
        throw core::SimError(
            "the runner's scripted host is not installed (another host was installed first)");
    return *h;
}

}  // namespace

REDTILE_SIM_SETUP("sim-host", [](core::SimContext& ctx) {
    // Installed under the base type, which is how the game's lookups find it. A host that is
    // already there is left in place.
    if (!ctx.world.Find<host::HostActivity>()) ctx.world.Install<host::HostActivity, SimHost>();
});

REDTILE_SIM_COMMAND(
    "host",
    R"({"cmd":"host","rewarded":"complete|close|fail|none","next":["close",...],"ecpm":"10","interstitial":"close|none","schedule":{"tx_half":"5"},"withdraw":"213","login":true,"history":[{"waKey":"wd0030_1","fee":0.3,"updatedAt":"2026/12/24 10:00:00","status":10}],"videos":{"all":0,"today":0},"answer":{"method":"AdCompleteCallback","text":"35","receiver":"AndroidHelper"}} switches the runner to the scripted host (off-device until then) and scripts its answers: how rewarded videos end (standing mode, and answers for the next videos), their revenue figure, whether interstitials close at once, and the interstitial schedule per placement; "videos" makes the host count the rewarded videos completed from these totals on and report them as its dynamic figures (lifetime and today, with the revenue figure) instead of the off-device 200; WeChat withdrawals: "withdraw" is the answer text of the next withdrawals ("1" pays, "none" never answers, any other text is the server's refusal, e.g. "213", "402", "214"; a list answers the next ones in turn, then the standing text answers again), "login":true logs the player in with WeChat now (the host's login succeeds), "history" is the withdrawal history the host answers (else the withdrawals it accepted; "none": it never answers); "answer" sends one callback message as the host would (receiver "AndroidHelper" unless named; delivered within one frame))",
    [](core::SimContext& ctx, const nlohmann::json& cmd) -> nlohmann::json {
        auto& h = Require(ctx);
        // Set before any field is read, so a bare "host" command is enough to switch over.
        h.scripted = true;
        auto valid = [](const std::string& m) {
            return m == "complete" || m == "close" || m == "fail" || m == "none";
        };
        if (cmd.contains("rewarded")) {
            auto m = core::SimString(cmd, "rewarded");
            if (!valid(m)) throw core::SimError("rewarded must be complete, close, fail or none");
            h.rewarded = m;
        }
        if (cmd.contains("next")) {
            if (!cmd["next"].is_array()) throw core::SimError("next must be a list");
            for (auto& m : cmd["next"]) {
                if (!m.is_string() || !valid(m.get<std::string>()))
                    throw core::SimError("next holds complete, close, fail or none");
                // Appended, so a second command extends the endings still waiting instead of
                // replacing them.
                h.rewardedQueue.push_back(m.get<std::string>());
            }
        }
        if (cmd.contains("ecpm")) h.ecpm = core::SimString(cmd, "ecpm");
        if (cmd.contains("videos")) {
            auto& v = cmd["videos"];
            if (!v.is_object()) throw core::SimError(R"(videos must be {"all":N,"today":M})");
            // Replaces the whole tally, and a total left out starts at 0: {"all":5} means 5 in all
            // and none today.
            h.videos = SimHost::VideoTally{v.contains("all") ? core::SimInt(v, "all") : 0,
                                           v.contains("today") ? core::SimInt(v, "today") : 0};
        }
        if (cmd.contains("interstitial")) {
            auto m = core::SimString(cmd, "interstitial");
            if (m != "close" && m != "none") throw core::SimError("interstitial must be close or none");
            h.interstitial = m;
        }
        if (cmd.contains("schedule")) {
            if (!cmd["schedule"].is_object()) throw core::SimError("schedule must be an object");
            for (auto& [k, v] : cmd["schedule"].items()) {
                if (!v.is_string()) throw core::SimError("schedule answers are texts");
                // Merged by placement: entries from earlier commands stay unless named again.
                h.schedule[k] = v.get<std::string>();
            }
        }
        auto texts = [](const nlohmann::json& v, const char* what) {
            std::vector<std::string> out;
            if (v.is_string()) return std::vector<std::string>{v.get<std::string>()};
            if (!v.is_array()) throw core::SimError(std::string(what) + " must be a text or a list of texts");
            for (auto& t : v) {
                if (!t.is_string())
                    throw core::SimError(std::string(what) + " must be a text or a list of texts");
                out.push_back(t.get<std::string>());
            }
            return out;
        };
        if (cmd.contains("withdraw")) {
            // One text is the standing answer; a list answers the next withdrawals in turn.
            if (cmd["withdraw"].is_string())
                h.withdraw = cmd["withdraw"].get<std::string>();
            else
                for (auto& t : texts(cmd["withdraw"], "withdraw")) h.withdrawQueue.push_back(t);
        }
        if (cmd.contains("history")) {
            // "none" silences the history and a later list brings it back. From then on that list
            // is what the host answers, even after further withdrawals are accepted.
            h.historySilent = cmd["history"] == "none";
            if (!h.historySilent && !cmd["history"].is_array())
                throw core::SimError("history must be a list of entries or \"none\"");
            if (!h.historySilent) h.history = cmd["history"];
        }
        if (cmd.contains("login")) {
            if (!cmd["login"].is_boolean()) throw core::SimError("login must be true or false");
            if (cmd["login"].get<bool>()) {
                // The login answer is only posted as a message, so a frame has to run before it
                // arrives; without the step, "loggedIn" below would still show the state before
                // it. False is accepted and does nothing.
                host::WeChatContral::Instance().Login({});
                ctx.world.Engine().Step(ctx.frameSeconds);
            }
        }
        if (cmd.contains("answer")) {
            auto& ans = cmd["answer"];
            if (!ans.is_object())
                throw core::SimError(R"(answer must be {"method":M,"text":T,"receiver":R})");
            std::string receiver =
                ans.contains("receiver") ? core::SimString(ans, "receiver") : host::AndroidHelper::kName;
            // Stays without a value when the command names no text, so a callback that carries
            // none can be sent as such.
            std::optional<std::string> text;
            if (ans.contains("text")) text = core::SimString(ans, "text");
            host::HostActivity::Post({receiver, core::SimString(ans, "method"), std::move(text)});
            // Runs the frame that delivers the message, so the game has reacted by the time the
            // command answers.
            ctx.world.Engine().Step(ctx.frameSeconds);
        }
        // Reports the settings after all fields were applied. The two queues show what is still to
        // be used, and "videos" is null while the host is not counting.
        return {{"rewarded", h.rewarded},
                {"queued", h.rewardedQueue},
                {"videos", h.videos ? nlohmann::json{{"all", h.videos->all}, {"today", h.videos->today}}
                                    : nlohmann::json(nullptr)},
                {"withdraw", h.withdraw},
                {"withdrawQueued", h.withdrawQueue},
                {"loggedIn", host::WeChatContral::Instance().mWexinIsLogin.Get()}};
    });

REDTILE_SIM_STATE("host-calls", [](core::SimContext& ctx, nlohmann::json& state) {
    auto* h = Installed(ctx.world);
    if (!h) return;
    nlohmann::json calls = nlohmann::json::array();
    // Taking the calls marks them as reported, so each state lists only those made since the one
    // before. When another host is installed the key is left out altogether.
    for (auto& c : h->TakeCalls()) calls.push_back(c.method + " " + c.args);
    state["hostCalls"] = calls;
});

}  // namespace app
