/*
 * Builds the swap mode's display once in the constructor and then runs its countdown through a
 * tween. Labels, bar and buttons hang under two anchor nodes that Update keeps on the parent's top
 * and bottom edges. Show starts the tween, whose steps go through SetTime to the text and the bar,
 * and whose end goes through TimeUp to the fail dialog. StopCountdown ends the tween but leaves
 * the last time on display.
 */
#include "modes/MajiaUI.h"

#include <algorithm>
#include <cmath>

#include "board/FailedPopup.h"
#include "board/GameUi.h"
#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "engine/Engine.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "ui/PuzzleMatchManager.h"
#include "util/Format.h"

namespace modes {
namespace {

using core::Eng;
using economy::AddButton;
using economy::AddLabel;
using economy::AddPanel;

// The goal picture's frame, in canvas units; its centre sits left of the settings button.
constexpr float kGoalSide = 230;
constexpr eng::Vec2 kGoalAt{250, -165};

}  // namespace

MajiaUI::MajiaUI() : eng::Node("MajiaUI") {
    // Children of this node use negative y to sit below the top edge; those of the bottom node use
    // positive y to sit above the lower one.
    top_ = Create<eng::Node>("top");
    bottom_ = Create<eng::Node>("bottom");

    AddPanel(*top_, "levelPill", {-370, -90}, {260, 96}, ui::palette::kShade);
    txtLevel = AddLabel(*top_, "txtLevel", "", {-370, -90}, 50, eng::Color::White(), 240);
    txtLevel->bold = true;

    // The countdown under the level: the seconds and the bar of the time left.
    txtTime = AddLabel(*top_, "txtTime", "", {-230, -215}, 48, ui::palette::kGold, 200);
    txtTime->bold = true;
    pro = top_->Create<eng::ImageFill>("pro", eng::Vec2{440, 34}, ui::palette::kGold);
    pro->position = {-230, -275};
    pro->fillAmount = 1;

    auto frame = AddPanel(*top_, "goalFrame", kGoalAt, {kGoalSide + 16, kGoalSide + 16}, eng::Color::White());
    frame->cornerRadius = 0.08f;
    imgGoal = AddPanel(*top_, "imgGoal", kGoalAt, {kGoalSide, kGoalSide}, eng::Color::White());

    btnWD = AddButton(*bottom_, "btnWD", "提现", {-300, 90}, {260, 110}, eng::Color::Hex(0x2fa85a));
    btnWaiwei = AddButton(*bottom_, "btnWaiwei", "更多", {300, 90}, {260, 110}, eng::Color::Hex(0x3a7ac6));

    DC = Add(std::make_shared<board::TxtPopup>());
    DC->position = {0, 200};
    DC->SetActive(false);
}

void MajiaUI::Update(double) {
    // Against the screen's top and bottom edges, whatever its height.
    if (auto* p = Parent()) {
        top_->position = {0, p->size.y * 0.5f};
        bottom_->position = {0, -p->size.y * 0.5f};
    }
}

eng::Rect MajiaUI::GoalRect() const {
    // Computed from the parent's size instead of the anchor's position, so it is right even before
    // the first Update. For a height of 1920 the corner is x 135, y 680; without a parent the top
    // edge counts as 0.
    const float top = Parent() ? Parent()->size.y * 0.5f : 0;
    return {kGoalAt.x - kGoalSide / 2, top + kGoalAt.y - kGoalSide / 2, kGoalSide, kGoalSide};
}

void MajiaUI::SetLevel(int level) {
    txtLevel->text = util::Format("第{0}关", level);
    imgGoal->picture = "Game/" + std::to_string(level);
}

void MajiaUI::Show(float time, int level) {
    // The old tween must go first, or two countdowns would write the same label and bar.
    StopCountdown();
    allTimes = time;
    SetLevel(level);
    SetTime(time);
    // The callbacks are stored in a tween this object holds, so they capture a weak pointer and do
    // not themselves keep the display alive.
    std::weak_ptr<MajiaUI> self = std::static_pointer_cast<MajiaUI>(shared_from_this());
    // The value falls from `time` to 0 in `time` seconds, so with linear easing it is the seconds
    // left.
    tween = Eng().tweens.Value(
        time, 0, time,
        [self](float t) {
            if (auto ui = self.lock()) ui->SetTime(t);
        },
        shared_from_this());
    // The seconds change once a second and the bar moves smoothly enough at 20 steps a second,
    // so a running countdown need not redraw every frame.
    tween->SetEase(eng::Ease::Linear).SetTickRate(20).OnComplete([self] {
        if (auto ui = self.lock()) ui->TimeUp();
    });
}

void MajiaUI::ShowReady(float time) {
    StopCountdown();
    allTimes = time;
    SetTime(time);
}

void MajiaUI::StopCountdown() {
    if (tween) tween->Kill();
    tween.reset();
}

void MajiaUI::SetTime(float t) {
    timeLeft_ = std::max(0.f, t);
    txtTime->text = util::Format("{0:f0}秒", timeLeft_);
    // Needs allTimes set before the call. 15 of 60 seconds gives 0.25, and a total of 0 gives an
    // empty bar instead of a division by zero.
    pro->fillAmount = allTimes > 0 ? std::clamp(timeLeft_ / allTimes, 0.f, 1.f) : 0.f;
}

void MajiaUI::TimeUp() {
    SetTime(0);
    // The tween has completed by itself, so dropping the pointer is enough for CountdownRunning to
    // turn false.
    tween.reset();
    auto* scene = ui::PuzzleMatchManager::instance().scene();
    if (!scene) return;
    scene->OpenPopup<board::FailedPopup>(kFailedPopup, [](board::FailedPopup& failed) {
        failed.TimeUp();
        failed.SetDelay();
    });
}

// Does not touch the countdown; the caller stops it separately.
void MajiaUI::ShowWin() {
    DC->ShowWin(10);
    Eng().audio.Play("Win");
}

}  // namespace modes
