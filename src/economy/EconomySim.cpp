// Runner commands of the balance: the wallet (and setting its balances), a withdrawal through
// the coin withdrawal dialog, the reward formula now, and one rewarded video completed with a
// given revenue figure.
#include "core/Sim.h"
#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "economy/LittleWDPopup.h"
#include "economy/RedWithdrawData.h"
#include "engine/Engine.h"
#include "host/AndroidHelper.h"
#include "host/HostActivity.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "util/Format.h"
#include "util/JsonFloat.h"

namespace economy {
namespace {

// Sets the balances through the balance's own updates, so their events, saves and analytics
// run as for any credit: a scenario can start from any balance.
void SetBalances(const nlohmann::json& set) {
    if (!set.is_object()) throw core::SimError(R"(set must be {"redIcon":coins,"rmb":yuan})");
    auto& data = RedWithdrawData::Instance();
    for (auto& [k, v] : set.items()) {
        if (k != "redIcon" && k != "rmb") throw core::SimError("set takes redIcon and rmb, not '" + k + "'");
        if (k == "redIcon" && !v.is_number_integer())
            throw core::SimError("redIcon must be a whole number of coins");
        if (k == "rmb" && !v.is_number()) throw core::SimError("rmb must be a number of yuan");
    }
    if (auto it = set.find("redIcon"); it != set.end()) {
        const int64_t target = it->get<int64_t>();
        if (target < INT32_MIN || target > INT32_MAX) throw core::SimError("redIcon must fit 32 bits");
        if (int delta = int(target - data.redData.redIcon)) data.UpdateRedIcon(delta);
    }
    if (auto it = set.find("rmb"); it != set.end()) {
        const float delta = it->get<float>() - data.redData.rmb;
        if (delta != 0) data.UpdateRmb(delta);
        data.redData.rmb = it->get<float>();  // the exact figure, not a float difference's
        data.SaveData();
    }
}

nlohmann::json Wallet(core::SimContext&, const nlohmann::json& cmd) {
    if (auto it = cmd.find("set"); it != cmd.end()) SetBalances(*it);
    auto& data = RedWithdrawData::Instance();
    nlohmann::json tiers = nlohmann::json::array();
    for (auto& [value, times] : data.redDayData.todayWDs)
        tiers.push_back({{"value", util::JsonFloat(value)}, {"times", times}});
    nlohmann::json records = nlohmann::json::array();
    for (auto& r : data.redData.records)
        records.push_back(
            {{"key", r.key}, {"time", r.time}, {"rmb", util::JsonFloat(r.rmb)}, {"state", r.state}});
    return {{"redIcon", data.redData.redIcon},
            {"rmb", util::JsonFloat(data.redData.rmb)},
            {"rmbTimes", data.redData.rmbTimes},
            {"withdrawRmb", util::JsonFloat(data.redData.withdrawRmb)},
            {"todayWDs", tiers},
            {"records", records}};
}

// Presses the tier's toggle (unless it is the choice already) and the withdraw button of the
// open coin withdrawal dialog, through the real input path.
nlohmann::json Withdraw(core::SimContext& ctx, const nlohmann::json& cmd) {
    constexpr const char* kPath = "Popups/LittleWDPopup";
    const float tier = float(core::SimNumber(cmd, "tier"));
    auto* scene = ui::BaseScene::Current();
    auto* popup = scene ? dynamic_cast<LittleWDPopup*>(scene->FindOpenPopup(kPath)) : nullptr;
    if (!popup) throw core::SimError("no Popups/LittleWDPopup is open (open it first)");
    auto* toggle = popup->TierToggle(tier);
    if (!toggle) throw core::SimError("the dialog has no tier of " + util::ToString(tier) + " yuan");
    auto press = [&](const std::string& path) {
        auto answer = core::RunSimLine(ctx, nlohmann::json{{"cmd", "click"}, {"path", path}}.dump());
        if (!answer.value("ok", false)) throw core::SimError(answer.value("error", "the press failed"));
    };
    if (!toggle->IsOn()) press(std::string(kPath) + "/tiers/" + toggle->name);
    press(std::string(kPath) + "/btnWD");
    // A host's answer comes as a message in the next frame.
    ctx.world.Engine().Step(ctx.frameSeconds);
    // The dialog may have closed meanwhile (a scene change); then only the wallet answers.
    nlohmann::json answer = Wallet(ctx, nlohmann::json::object());
    if (auto* still = dynamic_cast<LittleWDPopup*>(scene->FindOpenPopup(kPath)))
        answer["dialog"] = still->Describe();
    return answer;
}

nlohmann::json Reward(core::SimContext&, const nlohmann::json&) {
    return {{"reward", RedWithdrawData::Instance().GetVideoReward()}};
}

nlohmann::json Video(core::SimContext&, const nlohmann::json& cmd) {
    std::string figure = "10";
    if (auto it = cmd.find("ecpm"); it != cmd.end()) {
        if (it->is_string())
            figure = it->get<std::string>();
        else if (it->is_number())
            figure = it->dump();
        else
            throw core::SimError("field 'ecpm' must be the revenue figure as text, e.g. \"150\"");
    }
    // The host's completion message of a rewarded video, carrying its revenue figure, handed
    // to the ad bridge's receiver as the frame loop would deliver it. Off the device, the host
    // figures the bridge then asks for are the simulated ones.
    host::HostActivity::Dispatch({host::AndroidHelper::kName, "AdCompleteCallback", figure});
    auto& info = player::MyGameInfo::instance();
    auto& config = ConfigMgr::Instance();
    return {{"VideoExp", info.VideoExp()},     {"AllVideo", info.AllVideo()},
            {"TodayVideo", info.TodayVideo()}, {"coefficientValue", util::JsonFloat(config.coefficientValue)},
            {"maxValue", config.maxValue},     {"ecpm", util::JsonFloat(config.ecpm)}};
}

}  // namespace
}  // namespace economy

REDTILE_SIM_COMMAND(
    "wallet",
    R"({"cmd":"wallet"} answers the balances redIcon, rmb, rmbTimes, withdrawRmb, the day's remaining withdrawals todayWDs (tier order) and the withdrawal records; "set":{"redIcon":2999,"rmb":199.99} first sets those balances through the balance's own updates (saved, announced, counted as a credit: a changed rmb also counts one cash envelope in rmbTimes))",
    economy::Wallet);
REDTILE_SIM_COMMAND(
    "withdraw",
    R"({"cmd":"withdraw","tier":0.3} presses that tier's toggle and the withdraw button of the open Popups/LittleWDPopup through the real input path (an unselectable tier or a locked button is an error); runs one more frame, in which a scripted host's answer arrives ("host" "withdraw"; off-device it comes at once), and answers the wallet and "dialog", what the dialog shows then)",
    economy::Withdraw);
REDTILE_SIM_COMMAND("reward",
                    R"({"cmd":"reward"} answers "reward": the coins of one rewarded red envelope now)",
                    economy::Reward);
REDTILE_SIM_COMMAND(
    "video",
    R"({"cmd":"video","ecpm":"150"} completes one rewarded video with that revenue figure, as the host reports it; answers the counters and the tuning in use)",
    economy::Video);
