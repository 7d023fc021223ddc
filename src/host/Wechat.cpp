/*
 * Each request stores its two callbacks first and only then calls the host, so an answer that
 * comes at once already finds the right pair. Off-device, requests other than the login store
 * their pair and send nothing.
 */
#include "host/Wechat.h"

#include "core/World.h"
#include "host/AndroidControl.h"
#include "host/HostActivity.h"
#include "host/WeChat_AndroidHelps.h"
#include "net/HttpRequester.h"

namespace host {
namespace {
// Both slots are overwritten together, so a success callback is never paired with the failure
// callback of an earlier request.
void Store(Wechat::Answer complete, Wechat::Answer faild) {
    auto& helps = WeChat_AndroidHelps::Instance();
    helps.CompleteCallback = std::move(complete);
    helps.FaildCallback = std::move(faild);
}
bool OnDevice() {
    return HostActivity::Instance().Connected();
}
}  // namespace

Wechat& Wechat::Instance() {
    return core::World::Current().Get<Wechat>();
}

std::string Wechat::SimulatedLoginAnswer() {
    // The stand-in server serves the avatar; with no server there is no picture to fetch.
    std::string server = net::ServerUrl();
    return "微信玩家#" + (server.empty() ? std::string() : server + "avatar.png") + "#123456000";
}

void Wechat::Login(Answer complete, Answer faild) {
    Store(std::move(complete), std::move(faild));
    if (OnDevice()) {
        AndroidControl::Instance().Call("wxLogin");
        return;
    }
    // The stored slot is tested because the parameter was moved from above. The simulated answer
    // travels as a host message and reaches the callback through the receiver, as a real one does.
    if (WeChat_AndroidHelps::Instance().CompleteCallback)
        HostActivity::Post({WeChat_AndroidHelps::kName, "OnCompleteCallback", SimulatedLoginAnswer()});
}

void Wechat::IsLogin(Answer complete, Answer faild) {
    Store(std::move(complete), std::move(faild));
    if (OnDevice()) AndroidControl::Instance().Call("IsWXLogin");
}

void Wechat::Withdraw(const std::string& key, Answer complete, Answer faild) {
    Store(std::move(complete), std::move(faild));
    if (OnDevice()) AndroidControl::Instance().Call("wxTixian", {key});
}

void Wechat::WithdrawHistory(Answer complete, Answer faild) {
    Store(std::move(complete), std::move(faild));
    if (OnDevice()) AndroidControl::Instance().Call("wxTixianHistory");
}

}  // namespace host
