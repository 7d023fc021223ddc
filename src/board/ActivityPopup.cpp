/*
 * Runs a two-stage offer in which the player applies on one server day and collects that stage's
 * yuan after a video on a later day. Now derives the stage and step afresh from the player record
 * and the server clock, and the handlers check it before they act, so the buttons on screen are
 * never the authority. OnApply stores the day, and CollectAfterVideo marks the stage collected and
 * credits it. Both then call UIUpdate to show the new standing.
 */
#include "board/ActivityPopup.h"

#include "board/GameScene.h"
#include "board/GameUi.h"
#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/RedWithdrawData.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "net/GameClock2.h"
#include "platform/Database.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/Pictures.h"
#include "ui/PopupKit.h"
#include "util/CrashPoint.h"
#include "util/Format.h"

namespace board {
namespace {
using core::Eng;
constexpr eng::Color kGrey = eng::Color::Hex(0xb0a89e);
// The four action buttons share this one spot, so UIUpdate must leave just one of them active.
constexpr eng::Vec2 kButton{480, 130}, kButtonAt{0, -300};

// Any stage but 1 reads the second date; a date that IsNever means the stage has not been applied
// for.
util::DateTime AppliedOn(int stage) {
    auto& info = player::MyGameInfo::instance();
    return stage == 1 ? info.ActivityDataTime1() : info.ActivityDataTime2();
}
}  // namespace

// Stage 2 opens only once stage 1 is collected, and starts at apply because its own date is still
// unset. Only calendar days are compared: applied at 23:50, the stage is collectable at 00:10 the
// next day, but applied at 00:10 it still waits at 23:50 that evening.
ActivityPopup::Standing ActivityPopup::Now() {
    auto& info = player::MyGameInfo::instance();
    if (info.IsActivity1Get() && info.IsActivity2Get()) return {2, Step::done};
    Standing s;
    s.stage = info.IsActivity1Get() ? 2 : 1;
    const auto applied = AppliedOn(s.stage);
    if (applied.IsNever())
        s.step = Step::apply;
    else if (net::GameClock2::GameClock().NowTime().Date() > applied.Date())
        s.step = Step::collect;  // a later server day; a clock gone back to an earlier one waits
    else
        s.step = Step::applied;
    return s;
}

const char* ActivityPopup::StepName(Step step) {
    switch (step) {
        case Step::apply:
            return "apply";
        case Step::applied:
            return "applied";
        case Step::collect:
            return "collect";
        case Step::done:
            return "done";
    }
    // Reached only by a value outside the enum, since each named step returns above.
    return "";
}

ActivityPopup::ActivityPopup() {
    name = "ActivityPopup";
    ui::AddDialogFrame(*this, {860, 1040}, "限时活动");
    // A soft glow turning behind the envelope.
    imgEffet_ = Create<eng::Sprite>("imgEffet", eng::Shape::Star, eng::Vec2{380, 380},
                                    eng::Color::Hex(0xffd45a, 0.45f));
    imgEffet_->position = {0, 215};
    auto red = Create<eng::Sprite>("imgRed", eng::Shape::Image, eng::Vec2{250, 250}, eng::Color::White());
    red->picture = ui::pictures::kRedEnvelopes[0];
    red->position = {0, 215};
    // Under the envelope, clear of its printed coin.
    txtHongbao_ = ui::AddLabel(*this, "txtHongbao", "1元", {0, 20}, 80, {280, 100}, ui::palette::kWarmRed);
    txtHongbao_->bold = true;
    txtHint_ = ui::AddLabel(*this, "txtHint", "", {0, -120}, 40, {760, 80});
    btnApply_ = ui::AddButton(*this, "btnApply", "立即报名", kButtonAt, kButton, eng::Color::Hex(0xf04a3c));
    btnApplyed_ = ui::AddButton(*this, "btnApplyed", "已报名", kButtonAt, kButton, kGrey);
    // This button and btnHaveGet_ only display a state, so they take no presses and Start gives
    // them no handler.
    btnApplyed_->interactable = false;
    btnGet_ = ui::AddButton(*this, "btnGet", "看视频领取", kButtonAt, kButton, eng::Color::Hex(0x2fb24c));
    btnHaveGet_ = ui::AddButton(*this, "btnHaveGet", "已领取", kButtonAt, kButton, kGrey);
    btnHaveGet_->interactable = false;
    ui::AddLabel(*this, "txtRule", "报名后次日登录即可领取，共两期", {0, -430}, 32, {760, 50});
    btnClose_ = economy::AddCloseButton(*this, "btnClose", {370, 435});
}

void ActivityPopup::Start() {
    btnGet_->onClick.Add([this] { OnGet(); });
    btnApply_->onClick.Add([this] { OnApply(); });
    btnClose_->onClick.Add([this] { OnClose(); });
    // The turn loops without end (-1), so the tween is kept in spin_ for OnClose to stop it before
    // the closing move.
    spin_ = Eng().tweens.Rotate(imgEffet_, 359, 3);
    // A slow turn need not redraw every frame.
    spin_->SetEase(eng::Ease::Linear).SetLoops(-1).SetTickRate(20).SetVisualOnly();
    UIUpdate();
    const auto level = std::to_string(player::MyGameInfo::instance().Alllevel());
    host::UmengDisMgr::Instance().CountOnPeoples("xshd_showp", level);
    host::UmengDisMgr::Instance().CountOnNumber("xshd_showu", level);
    ui::Popup::Start();
}

void ActivityPopup::UIUpdate() {
    // All four go off first, and each path below turns one back on, so a change of step cannot
    // leave two buttons on the same spot.
    for (auto* b : {&btnGet_, &btnHaveGet_, &btnApply_, &btnApplyed_}) (*b)->SetActive(false);
    txtHint_->SetActive(true);
    const auto now = Now();
    if (now.step == Step::done) {
        btnHaveGet_->SetActive(true);
        return;
    }
    icon = now.stage;
    txtHongbao_->text = util::Format("{0}元", now.stage);
    txtHint_->text = util::Format("明日登陆即可直接领取<color=red><size=30>{0}元</size></color>", now.stage);
    switch (now.step) {
        case Step::apply:
            btnApply_->SetActive(true);
            break;
        case Step::collect:
            btnGet_->SetActive(true);
            // The hint tells the player to come back tomorrow, which no longer applies once the
            // yuan can be collected.
            txtHint_->SetActive(false);
            break;
        default:
            btnApplyed_->SetActive(true);
            break;
    }
}

void ActivityPopup::OnApply() {
    const auto now = Now();
    // The step is worked out again at the press, so a second press finds applied instead of apply
    // and cannot overwrite the stored day.
    if (now.step != Step::apply) return;
    auto& info = player::MyGameInfo::instance();
    const auto today = net::GameClock2::GameClock().NowTime();
    if (now.stage == 1)
        info.SetActivityDataTime1(today);
    else
        info.SetActivityDataTime2(today);
    // With today's date stored, Now gives applied, so the apply button gives way to the grey one.
    UIUpdate();
    host::UmengDisMgr::Instance().CountOnPeoples("xshd_apply", std::to_string(now.stage));
}

void ActivityPopup::OnGet() {
    const auto now = Now();
    // collecting_ stays set while a video is awaited, so another press cannot start a second video
    // for the same stage.
    if (collecting_ || now.step != Step::collect) return;
    StartSequence(CollectAfterVideo(now.stage), "video xshd_video");
}

// Dies with the dialog: a video answered after it went away pays nothing.
eng::Task ActivityPopup::CollectAfterVideo(int stage) {
    // Keeps the dialog object alive across the wait, as the code after it still uses its fields.
    auto self = shared_from_this();
    collecting_ = true;
    host::RewardedVideo video("xshd_video");
    const bool completed = co_await video == host::VideoResult::completed;
    collecting_ = false;
    // The standing may have changed during the video, so it is checked again before paying. If
    // stage 1 was collected meanwhile, Now reports stage 2 and this run for stage 1 pays nothing;
    // the same goes for a dialog already shrinking away.
    if (!completed || closing_ || Now().step != Step::collect || Now().stage != stage) co_return;
    auto& info = player::MyGameInfo::instance();
    {
        // The stage is marked collected with its yuan credited: both land or neither.
        platform::Database::WriteGroup paid(core::World::Current().Db());
        if (stage == 1)
            info.SetIsActivity1Get(1);
        else
            info.SetIsActivity2Get(1);
        // The stage number is also the amount: stage 1 credits 1 yuan and stage 2 credits 2.
        economy::RedWithdrawData::Instance().UpdateRmb(float(stage));
        util::CrashPoint("activity.credit");
    }
    if (parentScene) parentScene->ShowText(util::Format("已领取{0}元", stage));
    UIUpdate();
    if (auto* classic = dynamic_cast<GameScene*>(parentScene); classic && classic->gameUi)
        classic->gameUi->CheckPopup();
}

// Setting closing_ first does two jobs: a repeated press cannot start the animation again, and a
// video that completes during the half-second shrink pays nothing.
void ActivityPopup::OnClose() {
    if (closing_) return;
    closing_ = true;
    auto* classic = dynamic_cast<GameScene*>(parentScene);
    // Without a level HUD there is no activity button to shrink into, so the dialog closes at
    // once.
    if (!classic || !classic->gameUi) {
        Close();
        return;
    }
    if (spin_) spin_->Kill();
    auto self = std::static_pointer_cast<ActivityPopup>(shared_from_this());
    auto& tweens = Eng().tweens;
    tweens.Scale(self, {0.1f, 0.1f}, 0.5)->SetEase(eng::Ease::Linear);
    // Scale and move both last 0.5 seconds, so closing at the end of the move lets both finish.
    // The callback holds a weak pointer and does nothing if the dialog has already gone.
    tweens.Move(self, classic->gameUi->btnXS->WorldPosition(), 0.5)
        ->SetEase(eng::Ease::Linear)
        .OnComplete([weak = std::weak_ptr(self)] {
            if (auto p = weak.lock()) p->Close();
        });
}

// The step is computed at the time of the call, while stage, button and texts are what UIUpdate
// last set, so the two can differ if the server day changes while the dialog is open.
nlohmann::json ActivityPopup::Describe() const {
    const char* shown = "";
    if (btnApply_->ActiveSelf()) shown = "btnApply";
    if (btnApplyed_->ActiveSelf()) shown = "btnApplyed";
    if (btnGet_->ActiveSelf()) shown = "btnGet";
    if (btnHaveGet_->ActiveSelf()) shown = "btnHaveGet";
    return {{"stage", icon},
            {"step", StepName(Now().step)},
            {"button", shown},
            {"hongbao", txtHongbao_->text},
            {"hint", txtHint_->ActiveSelf() ? txtHint_->text : std::string()},
            {"collecting", collecting_}};
}

// Autoplay ignores the choice and only closes the dialog, so it never applies or collects. It
// returns true even when the dialog is already closing.
bool ActivityPopup::AutoplayAction(const ui::AutoplayChoice&) {
    OnClose();
    return true;
}

REDTILE_PREFAB("Popups/ActivityPopup", ActivityPopup);

}  // namespace board
