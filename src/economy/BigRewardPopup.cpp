/*
 * Animates a cash gain that has not been paid yet. OnShow reads the stored balance and runs the
 * label and one bar up to the balance plus the gain over a second, without changing the store.
 * OnCloseClick, reached from both buttons and from autoplay, stops the animation, pays the gain
 * kept in adds and closes the dialog; credited_ makes a second call do nothing. OnShow has to come
 * before the close, since adds is 0 until then.
 */
#include "economy/BigRewardPopup.h"

#include <fmt/format.h>

#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/RedWithdrawData.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "ui/Palette.h"
#include "ui/PopupArgs.h"

namespace economy {
namespace {
constexpr eng::Color kRed = ui::palette::kEnvelopeRed;
using ui::palette::kGold;
constexpr eng::Color kDarkRed = ui::palette::kEnvelopeDarkRed;
// The cash withdrawal that the bar measures against.
constexpr float kCashTierYuan = 200.f;

std::string HaveText(float yuan) {
    return fmt::format("{:.2f}<size=32>元</size>", yuan);
}
}  // namespace

BigRewardPopup::BigRewardPopup() {
    size = {860, 1000};
    position = {0, 40};
    AddPanel(*this, "bg", {0, 0}, size, kRed);
    txtHave_ = AddLabel(*this, "txtHave", "", {0, 250}, 110, kGold, 760);
    txtHave_->bold = true;
    txtAdd_ = AddLabel(*this, "txtAdd", "", {0, 110}, 54, eng::Color::White(), 760);
    imgPro_ = Create<eng::ImageFill>("imgPro", eng::Vec2{620, 40}, eng::Color::Hex(0xffe9b0));
    imgPro_->position = {0, -10};
    imgPro2_ = Create<eng::ImageFill>("imgPro2", eng::Vec2{620, 40}, kGold);
    imgPro2_->position = {0, -10};
    // Both bars share one place and size, so this one gets a clear background that does not cover
    // imgPro_.
    imgPro2_->background = eng::Color::Clear();
    txtNeed_ = AddLabel(*this, "txtNeed", "", {0, -90}, 38, eng::Color::Hex(0xffe9b0), 780);
    btnGet_ = AddButton(*this, "btnGet", "确定", {0, -300}, {360, 100}, kDarkRed);
    btnClose_ = AddCloseButton(*this, "btnClose", {370, 440});
}

void BigRewardPopup::Start() {
    btnGet_->onClick.Add([this] { OnCloseClick(); });
    btnClose_->onClick.Add([this] { OnCloseClick(); });
    core::World::Current().Engine().audio.Play("红包二级界面音效");
    host::AdControl::Instance().ShowMessageAd("cash2_msg");
    ui::Popup::Start();
}

void BigRewardPopup::OnShow(float add) {
    adds = add;
    auto& tweens = core::World::Current().Engine().tweens;
    float have = RedWithdrawData::Instance().redData.rmb;
    txtHave_->text = HaveText(have);
    txtAdd_->text = fmt::format("+{:.2f}元", add);
    // Held weakly so that the tween's callback does not keep the label alive; a step that finds it
    // gone does nothing.
    std::weak_ptr<eng::Label> label = txtHave_;
    countUp_ = tweens.Value(
        have, have + add, 1.0,
        [label](float v) {
            if (auto l = label.lock()) l->text = HaveText(v);
        },
        txtHave_);
    countUp_->SetEase(eng::Ease::Linear);
    // With 150 yuan held and 30 added, need is 20 and the moving bar goes from 0.75 to 0.9 while
    // imgPro_ stays at 0.75. A sum of exactly 200 gives 0 and takes the full-bar branch.
    float need = kCashTierYuan - (have + add);
    if (need > 0) {
        txtNeed_->text = fmt::format("仅差{:.2f}元可提现", need);
        imgPro_->fillAmount = have / kCashTierYuan;
        imgPro2_->fillAmount = have / kCashTierYuan;
        std::weak_ptr<eng::ImageFill> bar = imgPro2_;
        barUp_ = tweens.Value(
            have / kCashTierYuan, (have + add) / kCashTierYuan, 1.0,
            [bar](float v) {
                if (auto b = bar.lock()) b->fillAmount = v;
            },
            imgPro2_);
        barUp_->SetEase(eng::Ease::Linear);
    } else {
        txtNeed_->text = "可提现";
        imgPro_->fillAmount = 1;
        imgPro2_->fillAmount = 1;
    }
}

void BigRewardPopup::OnCloseClick() {
    if (credited_) return;
    auto self = shared_from_this();
    if (countUp_) countUp_->Kill();
    // Tested because barUp_ is set only when the sum falls short of the tier.
    if (barUp_) barUp_->Kill();
    credited_ = true;
    // The cash is credited when this dialog closes, exactly once; before the close itself, so
    // whatever waits for the close finds it paid.
    RedWithdrawData::Instance().UpdateRmb(adds);
    // The screen is noted before Close and compared by address afterwards, so ShowPigAnim2 is
    // called only if that same screen is still in front.
    auto* screen = ClassicScreen::InFront();
    Close();
    if (screen && ClassicScreen::InFront() == screen) screen->ShowPigAnim2();
    host::AdControl::Instance().HideMessageAd();
}

bool BigRewardPopup::AutoplayAction(const ui::AutoplayChoice&) {
    OnCloseClick();
    return true;
}

REDTILE_PREFAB("Popups/BigRewardPopup", BigRewardPopup);
REDTILE_POPUP_ARGS("Popups/BigRewardPopup", BigRewardPopup, R"("add": the yuan credited)",
                   [](const ui::PopupArgs& a) {
                       auto add = static_cast<float>(a.Number("add"));
                       return [=](BigRewardPopup& p) { p.OnShow(add); };
                   });

}  // namespace economy

namespace economy {

// The have and bar2 values come from the widgets, so during the count-up they give in-between
// amounts, not the stored balance.
nlohmann::json BigRewardPopup::Describe() const {
    return {{"adds", adds},
            {"credited", credited_},
            {"have", txtHave_->text},
            {"add", txtAdd_->text},
            {"need", txtNeed_->text},
            {"bar", imgPro_->fillAmount},
            {"bar2", imgPro2_->fillAmount}};
}

}  // namespace economy
