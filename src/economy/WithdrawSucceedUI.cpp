/*
 * Presents an accepted withdrawal. OnShow() or OnShow2() sets the amount, while Start() launches
 * FillBar(), which runs on its own timing: half the bar, an interstitial, the other half, then the
 * icon in place of the bar and the message advert. Both buttons leave through OnClose(), which
 * takes the message advert down first.
 */
#include "economy/WithdrawSucceedUI.h"

#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/WalletParts.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "ui/Palette.h"
#include "ui/PopupArgs.h"

namespace economy {
WithdrawSucceedUI::WithdrawSucceedUI() {
    btnClose_ = AddWalletCard(*this, {860, 980}, "提现成功");
    AddLabel(*this, "txtCaption", "提现金额（元）", {0, 270}, 40, kInk, 700);
    txtMoney_ = AddLabel(*this, "txtMoney", "", {0, 150}, 110, ui::palette::kWarmRed, 760);
    txtMoney_->bold = true;
    txtMoney_->shrinkToFit = true;
    txtState_ = AddLabel(*this, "txtState", "提现申请已提交，请留意微信通知", {0, 30}, 38, kInk, 760);

    proGroup_ = Create<eng::Node>("pro");
    proGroup_->position = {0, -110};
    AddLabel(*proGroup_, "txtPro", "到账进度", {0, 60}, 34, kInk, 600);
    bar_ = proGroup_->Create<eng::ImageFill>("imgPro", eng::Vec2{640, 40}, kWalletGreen);
    bar_->fillAmount = 0;

    // Shown once the bar is full: the transfer went out to WeChat.
    btnIcon_ = AddButton(*this, "btnIcon", "微信", {0, -110}, {130, 130}, kWalletGreen);
    btnIcon_->shape = eng::Shape::Circle;
    btnClose2_ = AddButton(*this, "btnOk", "我知道了", {0, -330}, {420, 120}, kWalletOrange);
}

void WithdrawSucceedUI::Start() {
    btnClose_->onClick.Add([this] { OnClose(); });
    btnClose2_->onClick.Add([this] { OnClose(); });
    // The icon sits at the same height as the progress group, so only one of them is shown at a
    // time; FillBar() swaps them.
    btnIcon_->SetActive(false);
    StartSequence(FillBar(), "withdrawal bar");
    ui::Popup::Start();
}

// The state text stays as the constructor set it.
void WithdrawSucceedUI::OnShow(const std::string& text) {
    txtMoney_->text = text;
}

// "0.3" is shown as "0.3(审核中)".
void WithdrawSucceedUI::OnShow2(const std::string& text) {
    txtState_->text = kUnderReview;
    txtMoney_->text = text + "(审核中)";
}

eng::Task WithdrawSucceedUI::FillBar() {
    auto& tweens = core::World::Current().Engine().tweens;
    // The tween callbacks hold the bar itself instead of `this`, so they never reach through the
    // dialog.
    auto bar = bar_;
    tweens.Value(
        0.f, 0.5f, 1.5, [bar](float v) { bar->fillAmount = v; }, bar);
    // Each wait matches its tween's 1.5 seconds, so the second tween picks up at 0.5, where the
    // first ended. The swap to the icon comes after about 3 seconds.
    co_await eng::Wait(1.5);
    host::AdControl::Instance().ShowIntAd("tx_int");
    tweens.Value(
        0.5f, 1.f, 1.5, [bar](float v) { bar->fillAmount = v; }, bar);
    co_await eng::Wait(1.5);
    proGroup_->SetActive(false);
    btnIcon_->SetActive(true);
    host::AdControl::Instance().ShowMessageAd("tx_suc_msg");
}

void WithdrawSucceedUI::OnClose() {
    // Also runs when the player closes before the bar is full and the message advert was not yet
    // asked for.
    host::AdControl::Instance().HideMessageAd();
    Close();
}

nlohmann::json WithdrawSucceedUI::Describe() const {
    return {{"amount", txtMoney_->text},
            {"state", txtState_->text},
            {"bar", bar_->fillAmount},
            {"progressShown", proGroup_->ActiveSelf()},
            {"iconShown", btnIcon_->ActiveSelf()}};
}

REDTILE_PREFAB("Popups/WithdrawSucceedUI", WithdrawSucceedUI);
// What the withdrawal submission shows: the amount, and whether the server took it for review.
REDTILE_POPUP_ARGS(
    "Popups/WithdrawSucceedUI", WithdrawSucceedUI,
    R"("text": the amount as shown, e.g. "0.3" (""); "review": true for a withdrawal under review (false))",
    [](const ui::PopupArgs& a) {
        auto text = a.String("text", "");
        bool review = a.Bool("review", false);
        // Captures by copy, because the returned function runs after `text` and `review` have gone
        // out of scope.
        return [=](WithdrawSucceedUI& p) {
            if (review)
                p.OnShow2(text);
            else
                p.OnShow(text);
        };
    });

}  // namespace economy
