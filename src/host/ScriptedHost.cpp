#include "host/ScriptedHost.h"

#include "engine/Log.h"

namespace host {

ScriptedHost::ScriptedHost() : returns{{"GetAppid", "10001"}, {"GetABFlag", "B"}} {}

std::string ScriptedHost::Call(const std::string& method, const HostArgs& args) {
    calls_.push_back({method, args});
    if (autoAnswers.enabled) AutoAnswer(method, args);
    auto it = returns.find(method);
    return it == returns.end() ? std::string() : it->second;
}

std::vector<HostCall> ScriptedHost::TakeCalls() {
    std::vector<HostCall> out(calls_.begin() + static_cast<long>(taken_), calls_.end());
    taken_ = calls_.size();
    return out;
}

std::vector<HostCall> ScriptedHost::CallsOf(const std::string& method) const {
    std::vector<HostCall> out;
    for (auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

void ScriptedHost::ClearCalls() {
    calls_.clear();
    taken_ = 0;
}

void ScriptedHost::AutoAnswer(const std::string& method, const HostArgs& args) {
    auto& a = autoAnswers;
    const char* helper = "AndroidHelper";
    if (method == "showRwAd") {
        std::string mode = a.rewarded;
        if (!a.rewardedNext.empty()) {
            mode = a.rewardedNext.front();
            a.rewardedNext.erase(a.rewardedNext.begin());
        }
        if (mode == "complete") Answer(helper, "AdCompleteCallback", a.ecpm);
        if (mode == "close") Answer(helper, "AdCloseCallback");
        if (mode == "fail") Answer(helper, "AdErrorCallback");
    } else if (method == "showIntAd" && a.interstitials) {
        Answer(helper, "AdIntCompleteCallback");
        Answer(helper, "AdIntCloseCallback");
    } else if (method == "GetExtraParams") {
        std::string key = !args.empty() && std::holds_alternative<std::string>(args[0])
                              ? std::get<std::string>(args[0])
                              : "";
        auto it = a.schedule.find(key);
        Answer(helper, "IntAdExtraParamsCallback", it == a.schedule.end() ? std::string() : it->second);
    } else if ((method == "GetDynamicInfo" || method == "GetDynamicInfo2") && !a.dynamicInfo.empty()) {
        Answer(helper, "DynamicInfoCallback", a.dynamicInfo);
    } else if (method == "GetAndroidId") {
        Answer(helper, "IntAdExtraParamsCallback", a.androidId);
    } else if (method == "GetLevelId") {
        Answer(helper, "IntAdExtraParamsCallback", a.levelId);
    }
}

void ScriptedHost::Answer(const std::string& receiver, const std::string& method,
                          std::optional<std::string> text) {
    Post({receiver, method, std::move(text)});
}

}  // namespace host
