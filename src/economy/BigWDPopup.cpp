/*
 * Builds a withdrawal popup in its constructor and fills it in Start, which wires the buttons,
 * hides the hint and sets the level figures once. The cash side is redrawn by ShowCash, run
 * through the balance watch. ShowCash and OnWithdraw both compare the balance in RedWithdrawData
 * with kThreshold, so the text, the bar and the button change over at the same amount.
 */
#include "economy/BigWDPopup.h"

#include <algorithm>

#include "economy/ClaimDialogParts.h"
#include "economy/ConfigMgr.h"
#include "economy/RedWithdrawData.h"
#include "economy/WalletParts.h"
#include "engine/Resources.h"
#include "host/UmengDisMgr.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "util/Format.h"
#include "util/JsonFloat.h"

namespace economy {
namespace {
constexpr eng::Color kLevelPanel = eng::Color::Hex(0x6b3a1c);
}  // namespace

BigWDPopup::BigWDPopup() {
    btnClose_ = AddWalletCard(*this, {900, 1400}, "现金提现");
    AddLabel(*this, "txtCaption", "我的现金", {0, 490}, 40, kInk, 700);
    txtRmb_ = AddLabel(*this, "txtRmb", "", {0, 380}, 110, ui::palette::kWarmRed, 800);
    txtRmb_->bold = true;
    txtRmb_->shrinkToFit = true;
    bar_ = Create<eng::ImageFill>("imgPro", eng::Vec2{700, 44}, kWalletOrange);
    bar_->position = {0, 250};
    txtRemain_ = AddLabel(*this, "txtRemain", "", {0, 180}, 38, kInk, 760);

    // The user level sits on a dark panel so its golden figure reads.
    auto panel = AddPanel(*this, "level", {0, 10}, {760, 200}, kLevelPanel);
    panel->cornerRadius = 0.15f;
    txtLv_ = AddLabel(*panel, "txtLv", "", {-270, 30}, 48, ui::palette::kGold, 180);
    txtLv_->bold = true;
    txtLevel_ = AddLabel(*panel, "txtLevel", "", {80, 30}, 38, eng::Color::White(), 480);
    levelBar_ = panel->Create<eng::ImageFill>("imgLevel", eng::Vec2{640, 30}, ui::palette::kGold);
    levelBar_->position = {0, -50};

    btnWD_ = AddButton(*this, "btnWD", "立即提现", {0, -230}, {480, 130}, kWalletGreen);
    // An empty parent for the bubble and both lines, so one SetActive shows or hides them
    // together.
    hint_ = Create<eng::Node>("hint");
    hint_->position = {0, -440};
    auto bubble = AddPanel(*hint_, "bg", {0, 0}, {780, 200}, eng::Color::Hex(0xffe3b0));
    bubble->cornerRadius = 0.2f;
    AddLabel(*hint_, "txtHint1", "恭喜！现金已满200元", {0, 45}, 42, ui::palette::kWarmRed, 740)->bold = true;
    AddLabel(*hint_, "txtHint2", "请保持微信登录，提现结果以微信通知为准", {0, -40}, 32, kInk, 740);
}

void BigWDPopup::Start() {
    btnClose_->onClick.Add([this] { OnClose(); });
    btnWD_->onClick.Add([this] { OnWithdraw(); });
    hint_->SetActive(false);
    cashWatch_.Follow(BalanceWatch::Balance::cash, [this] { ShowCash(); });
    host::UmengDisMgr::Instance().CountOnNumber("cash_icon");

    auto& info = player::MyGameInfo::instance();
    const UserLevelConfig row = ConfigMgr::Instance().UserLevelUpdate.Get();
    // UpdateUserLevel picks the first row whose exp is not yet exceeded, and the level shown is
    // one below that row's: row level 3 reads "LV:2", and level 0 or 1 reads 0.
    const int shown = std::max(0, row.level - 1);
    txtLv_->text = util::Format("LV:{0}", shown);
    txtLevel_->text = util::Format("当前等级：<color=#ffde6b>{0}</color>", shown);
    const float exp = float(info.VideoExp() + info.LevelExp());
    // A row without a positive exp gives a full bar instead of a division by zero. The clamp
    // matters once the experience is above the last row, where the old row stays in use and the
    // ratio can pass 1.
    levelBar_->fillAmount = row.exp > 0 ? std::clamp(exp / float(row.exp), 0.f, 1.f) : 1.f;
    ui::Popup::Start();
}

void BigWDPopup::ShowCash() {
    const float cash = RedWithdrawData::Instance().redData.rmb;
    const float need = kThreshold - cash;
    // Exactly 200 counts as reached. Below it the fill equals cash / 200: with 150 yuan, need is
    // 50 and the bar stands at 0.75.
    if (need > 0) {
        txtRemain_->text = util::Format("仅差{0:f2}元可提现", need);
        bar_->fillAmount = (kThreshold - need) / kThreshold;
    } else {
        txtRemain_->text = "可提现";
        bar_->fillAmount = 1;
    }
    txtRmb_->text = util::Format("{0:f2}<size=32>元</size>", cash);
}

void BigWDPopup::OnWithdraw() {
    // Tests the stored balance, not the rounded label. The balance is not changed here; reaching
    // the threshold only reveals the hint.
    if (RedWithdrawData::Instance().redData.rmb < kThreshold) {
        if (auto* scene = ui::BaseScene::Current()) scene->ShowText(kNotEnough);
        return;
    }
    hint_->SetActive(true);
}

void BigWDPopup::OnClose() {
    ShowIntAdIfDue("cash_close_half");
    Close();
}

nlohmann::json BigWDPopup::Describe() const {
    return {{"cash", txtRmb_->text},
            {"remain", txtRemain_->text},
            {"bar", util::JsonFloat(bar_->fillAmount)},
            {"lv", txtLv_->text},
            {"level", txtLevel_->text},
            {"levelBar", util::JsonFloat(levelBar_->fillAmount)},
            {"hint", hint_->ActiveSelf()}};
}

REDTILE_PREFAB("Popups/BigWDPopup", BigWDPopup);

}  // namespace economy
