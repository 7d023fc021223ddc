// Runner commands of the balance: the wallet, the reward formula now, and one rewarded video
// completed with a given revenue figure.
#include "core/Sim.h"
#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "economy/RedWithdrawData.h"
#include "host/AndroidHelper.h"
#include "host/HostActivity.h"
#include "player/MyGameInfo.h"
#include "util/JsonFloat.h"

namespace economy {
namespace {

nlohmann::json Wallet(core::SimContext&, const nlohmann::json&) {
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
    R"({"cmd":"wallet"} answers the balances redIcon, rmb, rmbTimes, withdrawRmb, the day's remaining withdrawals todayWDs (tier order) and the withdrawal records)",
    economy::Wallet);
REDTILE_SIM_COMMAND("reward",
                    R"({"cmd":"reward"} answers "reward": the coins of one rewarded red envelope now)",
                    economy::Reward);
REDTILE_SIM_COMMAND(
    "video",
    R"({"cmd":"video","ecpm":"150"} completes one rewarded video with that revenue figure, as the host reports it; answers the counters and the tuning in use)",
    economy::Video);
