/*
 * Shows the result of an opened red envelope: it computes the coin reward, credits it and animates
 * the progress towards the next withdrawal. The constructor builds the widgets, Start wires the
 * buttons, and OnOpen does the paying, so the coins are already booked before the player presses
 * anything. SecondBar then moves the bar from the share held before the credit to the one after
 * it. The close buttons and the withdrawal button end in Leave, which runs the caller's close
 * action; done_ keeps them from acting again.
 */
#include "economy/RedTwoPopup.h"

#include <algorithm>

#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/RedWithdrawData.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "platform/Database.h"
#include "player/MyGameInfo.h"
#include "ui/Palette.h"
#include "ui/PopupArgs.h"
#include "util/CrashPoint.h"

namespace economy {
namespace {

constexpr eng::Color kRed = ui::palette::kEnvelopeRed;
using ui::palette::kGold;
constexpr eng::Color kDarkRed = ui::palette::kEnvelopeDarkRed;
using ui::palette::kCard;
using ui::palette::kInk;

using core::Eng;

}  // namespace

RedTwoPopup::RedTwoPopup() {
    size = {860, 1100};
    position = {0, 40};
    AddPanel(*this, "bg", {0, 0}, size, kRed);
    AddPanel(*this, "glow", {0, 280}, {330, 330}, eng::Color::Hex(0xffe08a, 0.25f), eng::Shape::Circle);
    txtReward_ = AddLabel(*this, "txtReward", "0", {0, 300}, 130, kGold, 760);
    txtReward_->bold = true;
    AddLabel(*this, "txtUnit", "金币", {0, 185}, 44, eng::Color::Hex(0xffe9b0), 300);

    // The progress sits on a light card so the red tier figure of its title reads.
    AddPanel(*this, "proCard", {0, -60}, {760, 260}, kCard);
    txtTitle_ = AddLabel(*this, "txtTitle", "", {0, 20}, 40, kInk, 700);
    imgPro_ = Create<eng::ImageFill>("imgPro", eng::Vec2{620, 40}, eng::Color::Hex(0xffe9b0));
    imgPro_->position = {0, -60};
    imgPro2_ = Create<eng::ImageFill>("imgPro2", eng::Vec2{620, 40}, kGold);
    imgPro2_->position = {0, -60};
    // The clear background lets the paler bar beneath show wherever this one is not filled.
    imgPro2_->background = eng::Color::Clear();
    txtPercent_ = AddLabel(*this, "txtPro", "", {0, -60}, 30, kDarkRed, 200);
    readyMark_ =
        AddPanel(*this, "imgCan", {350, -60}, {60, 60}, eng::Color::Hex(0x4cd964), eng::Shape::Circle);
    readyMark_->SetActive(false);
    txtRemain_ = AddLabel(*this, "txtRemain", "", {0, -140}, 34, kInk, 700);

    btnDouble_ = AddButton(*this, "btnDouble", "翻倍领取", {0, -270}, {360, 100}, eng::Color::Hex(0x3b8cff));
    // Shares its place with btnDouble_; OnOpen shows one of the two.
    btnWD_ = AddButton(*this, "btnWD", "去提现", {0, -270}, {360, 100}, eng::Color::Hex(0xf7a21b));
    btnClose2_ = AddButton(*this, "btnClose2", "确定", {0, -400}, {360, 100}, kDarkRed);
    btnClose_ = AddCloseButton(*this, "btnClose", {370, 490});
    // The corner button waits for CloseTimer, while btnClose2_ can be used from the start.
    btnClose_->SetActive(false);
}

void RedTwoPopup::Start() {
    btnClose_->onClick.Add([this] { OnCloseClick(); });
    btnClose2_->onClick.Add([this] { OnCloseClick(); });
    btnDouble_->onClick.Add([this] {
        if (done_ || !doubleCallback_) return;
        StartSequence(DoubleAfterVideo(), "video " + adid_);
    });
    btnWD_->onClick.Add([this] { OnWD(); });
    host::AdControl::Instance().ShowMessageAd("hb2_msg");
    Eng().audio.Play("红包二级界面音效");
    player::MyGameInfo::instance().isOpenRed = true;
    // At a level total of 1 the withdrawal button is dimmed and switched off; OnWD tests the same
    // interactable flag.
    if (player::MyGameInfo::instance().Alllevel() == 1) {
        btnWD_->interactable = false;
        btnWD_->color.a = 0.45f;
    }
    ui::Popup::Start();
}

void RedTwoPopup::OnOpen(const std::string& /*add*/, const std::string& adid, Action onClose,
                         Action onDouble) {
    if (credited_) return;  // configured once: a second call must not pay again
    adid_ = adid;
    closeCallback_ = std::move(onClose);
    doubleCallback_ = std::move(onDouble);
    auto& red = RedWithdrawData::Instance();
    // Computed now, after the opening dialog's video, so the amount reflects that video.
    reward = red.GetVideoReward();
    txtReward_->text = std::to_string(reward);
    // With a double action the player is offered the video; without one, the withdrawal takes that
    // place.
    btnDouble_->SetActive(static_cast<bool>(doubleCallback_));
    btnWD_->SetActive(!doubleCallback_);
    StartSequence(CloseTimer(), "close timer");

    // Must be read before the credit below, since it is the starting point of the animation.
    auto before = ProgressFor(red.redData.redIcon);
    // A negative ratio starts at 0. The upper cap applies to the fills alone: a ratio of 1.2 fills
    // the bar to 1, while p0 stays 1.2.
    float p0 = std::max(before.ratio, 0.f);
    imgPro_->fillAmount = std::min(p0, 1.f);
    imgPro2_->fillAmount = std::min(p0, 1.f);
    txtTitle_->text = before.title;
    txtPercent_->text = before.ready ? "100%" : PercentText(p0);
    txtRemain_->text = before.remain;
    readyMark_->SetActive(before.ready);

    {
        // A process killed between the two would pay the first envelope's 1888 again.
        platform::Database::WriteGroup paid(core::World::Current().Db());
        // Coins and the new-player flag belong to one write group, whose scope ends at the closing
        // brace. Keep both inside it.
        red.UpdateRedIcon(reward);
        player::MyGameInfo::instance().SetisNew(1);
        util::CrashPoint("envelope.credit");
    }
    credited_ = true;
    StartSequence(SecondBar(p0), "second bar");
}

// Dies with the dialog, like every video of a claim dialog.
eng::Task RedTwoPopup::DoubleAfterVideo() {
    // Holds the dialog while the double action runs, as that action may close it. The action is
    // copied before the wait, so the call does not depend on the member.
    auto self = shared_from_this();
    auto onDouble = doubleCallback_;
    host::RewardedVideo video(adid_);
    // A video that does not complete leaves the dialog as it was, with the first reward still
    // credited.
    if (co_await video == host::VideoResult::completed && onDouble) onDouble();
}

eng::Task RedTwoPopup::CloseTimer() {
    co_await eng::Wait(1);
    btnClose_->SetActive(true);
}

// Relies on OnOpen having credited the reward before starting it, because it reads the balance
// afresh. If p0 is 0.4 and the new ratio 0.7, the upper bar runs from 0.4 to 0.7 in one second
// while the lower one stays at 0.4. A balance that is ready for withdrawal skips the animation and
// shows a full bar at once.
eng::Task RedTwoPopup::SecondBar(float p0) {
    co_await eng::Wait(0.2);
    auto after = ProgressFor(RedWithdrawData::Instance().redData.redIcon);
    txtRemain_->text = after.remain;
    if (after.ready) {
        txtTitle_->text = "可提现";
        txtPercent_->text = "100%";
        imgPro2_->fillAmount = 1;
        readyMark_->SetActive(true);
        co_return;
    }
    txtTitle_->text = after.title;
    // The tween runs on after this coroutine has ended, so it holds weak references and does
    // nothing for a widget that is gone.
    std::weak_ptr<eng::ImageFill> bar = imgPro2_;
    std::weak_ptr<eng::Label> pct = txtPercent_;
    Eng()
        .tweens
        .Value(
            p0, after.ratio, 1.0,
            [bar, pct](float v) {
                if (auto b = bar.lock()) b->fillAmount = v;
                if (auto t = pct.lock()) t->text = PercentText(v);
            },
            imgPro2_)
        ->SetEase(eng::Ease::Linear);
}

// done_ is set and isOpenRed cleared before the close action runs, so that action sees the dialog
// as finished. The action is copied first because closing may release the dialog's other owners.
// The level screen is noted before closing and compared again afterwards, since the action may
// have left it; the animation plays only if the same screen is still in front.
void RedTwoPopup::Leave() {
    auto self = shared_from_this();  // closing drops the scene's reference
    done_ = true;
    player::MyGameInfo::instance().isOpenRed = false;
    auto close = closeCallback_;
    auto* screen = ClassicScreen::InFront();
    Close();
    if (close) close();
    if (screen && ClassicScreen::InFront() == screen) screen->RedAnim2();
    host::AdControl::Instance().HideMessageAd();
}

void RedTwoPopup::OnCloseClick() {
    if (done_) return;
    Leave();
}

void RedTwoPopup::OnWD() {
    if (done_ || !btnWD_->interactable) return;
    // Like the opening dialog's: without the withdrawal dialog the button leaves this one open.
    if (!CanOpenLittleWithdraw()) {
        OpenLittleWithdraw();  // tells the player
        return;
    }
    // Leaving first runs the close action and takes this dialog off before the withdrawal dialog
    // opens.
    Leave();
    OpenLittleWithdraw();
}

// Autoplay closes the dialog without trying the double video; the base reward is already paid by
// then.
bool RedTwoPopup::AutoplayAction(const ui::AutoplayChoice&) {
    OnCloseClick();
    return true;
}

REDTILE_PREFAB("Popups/RedTwoPopup", RedTwoPopup);
REDTILE_POPUP_ARGS(
    "Popups/RedTwoPopup", RedTwoPopup,
    R"("text": the amount line (empty: computes and credits its own); "key": the double button's placement (none))",
    [](const ui::PopupArgs& a) {
        auto text = a.String("text", ""), key = a.String("key", "");
        // No actions are passed, so a dialog opened this way shows the withdrawal button instead
        // of the double one.
        return [=](RedTwoPopup& p) { p.OnOpen(text, key); };
    });

}  // namespace economy

namespace economy {

// bar keeps the share from before the credit and bar2 follows the animation, so the two differ
// once SecondBar has moved the upper bar.
nlohmann::json RedTwoPopup::Describe() const {
    return {{"reward", reward},
            {"shown", txtReward_->text},
            {"credited", credited_},
            {"closeShown", btnClose_->ActiveInHierarchy()},
            {"withdrawEnabled", btnWD_->interactable},
            {"doubleShown", btnDouble_->ActiveInHierarchy()},
            {"title", txtTitle_->text},
            {"percent", txtPercent_->text},
            {"remain", txtRemain_->text},
            {"bar", imgPro_->fillAmount},
            {"bar2", imgPro2_->fillAmount},
            {"ready", readyMark_->ActiveSelf()}};
}

}  // namespace economy
