/*
 * Builds the dialog's widgets in the constructor and wires them in Start(), which also fills the
 * balance label from the player record.
 */
#include "economy/WithdrawPopup.h"

#include "economy/ClaimDialogParts.h"
#include "economy/WalletParts.h"
#include "engine/Resources.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "util/Format.h"

namespace economy {

WithdrawPopup::WithdrawPopup() {
    btnClose_ = AddWalletCard(*this, {860, 900}, "我的余额");
    AddLabel(*this, "txtCaption", "可提现余额", {0, 200}, 40, kInk, 700);
    txtRmb_ = AddLabel(*this, "txtRmb", "", {0, 70}, 110, ui::palette::kWarmRed, 760);
    txtRmb_->bold = true;
    txtRmb_->shrinkToFit = true;
    btnWD_ = AddButton(*this, "btnWD", "提现", {0, -200}, {440, 130}, kWalletGreen);
}

void WithdrawPopup::Start() {
    btnClose_->onClick.Add([this] { Close(); });
    btnWD_->onClick.Add([] {
        if (auto* scene = ui::BaseScene::Current()) scene->ShowText(kPlayOn);
    });
    // Read once, here: a balance that changes while the dialog is open is not redrawn. Two
    // decimals are kept, so 0.3 shows as 0.30元.
    txtRmb_->text = util::Format("{0:f2}元", player::MyGameInfo::instance().GameRmb());
    ui::Popup::Start();
}

nlohmann::json WithdrawPopup::Describe() const {
    return {{"balance", txtRmb_->text}};
}

REDTILE_PREFAB("Popups/WithdrawPopup", WithdrawPopup);

}  // namespace economy
