// Off-device answers only, until the host bridge lands.
#include "host/AdControl.h"

#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "player/MyGameInfo.h"

namespace host {

AdControl& AdControl::Instance() { return core::World::Current().Get<AdControl>(); }

void AdControl::ShowRwAd(const std::string&, Done complete, Done, Done) {
    auto& info = player::MyGameInfo::instance();
    info.isVedioing = false;
    info.SetVideoExp(info.VideoExp() + 50);
    economy::ConfigMgr::Instance().UpdateUserValueTT("10");
    if (complete) complete();
    info.isVedioing = true;
}
void AdControl::ShowIntAd(const std::string&, Done success, Done) {
    if (success) success();
    player::MyGameInfo::instance().isVedioing = true;
}
void AdControl::ShowBanner() {}
void AdControl::HideBanner() {}
void AdControl::ShowMessageAd(const std::string&, int, int, Done, Done, Done) {}
void AdControl::HideMessageAd() {}
void AdControl::GetAdIntExtraParams(const std::string&, Answer) {}
void AdControl::GetAndroidID(Answer) {}
void AdControl::GetLevelID(Answer) {}
void AdControl::GetAdIntDynamicParams(Answer a) {
    if (a) a("100:10:200:1");
}
void AdControl::GetAdIntDynamicParams2(Answer a) {
    if (a) a("100:10:200:1");
}
std::string AdControl::GetAppid() { return core::World::Current().Options().Setting("project-id", "10001"); }
std::string AdControl::GetABFlag() { return "B"; }
void AdControl::MySendEvent(const std::string&, int, int) {}
void AdControl::RYGameTime(int64_t) {}
void AdControl::SubmitEvent1To5(int) {}

}  // namespace host
