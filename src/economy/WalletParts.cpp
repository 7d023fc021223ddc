#include "economy/WalletParts.h"

#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/RedWithdrawData.h"
#include "host/AdControl.h"
#include "player/MyGameInfo.h"
#include "ui/Palette.h"
#include "ui/PuzzleMatchManager.h"

namespace economy {

std::shared_ptr<eng::Button> AddWalletCard(eng::Node& dialog, eng::Vec2 size, const std::string& title) {
    AddTitledCard(dialog, size, title, {0.06f, kWalletOrange, ui::palette::kWarmRed, 120, 80, 56, 260});
    return AddCloseButton(dialog, "btnClose", {size.x * 0.5f - 70, size.y * 0.5f - 80});
}

void ShowIntAdIfDue(const std::string& key) {
    if (ui::PuzzleMatchManager::instance().HaveIntAd(key, player::MyGameInfo::instance().Alllevel()))
        host::AdControl::Instance().ShowIntAd(key);
}

namespace {
eng::Observable<bool>& Pulse(RedWithdrawData& data, BalanceWatch::Balance which) {
    return which == BalanceWatch::Balance::coins ? data.GameRedIconUpdate : data.GameRmbUpdate;
}
}  // namespace

void BalanceWatch::Follow(Balance which, std::function<void()> redraw) {
    if (following_) Pulse(RedWithdrawData::Instance(), which_).Unsubscribe(id_);
    which_ = which;
    following_ = true;
    redraw();  // whatever the flag's last state, the dialog opens showing the balance as it is
    id_ = Pulse(RedWithdrawData::Instance(), which).Subscribe([redraw = std::move(redraw)](const bool& on) {
        if (on) redraw();
    });
}

BalanceWatch::~BalanceWatch() {
    // The dialog may outlive its game (a test's world torn down first): nothing to leave then.
    if (!following_ || !core::World::HasCurrent()) return;
    if (auto* data = core::World::Current().Find<RedWithdrawData>()) Pulse(*data, which_).Unsubscribe(id_);
}

}  // namespace economy
