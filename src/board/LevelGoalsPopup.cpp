/*
 * Shows the level number and target as two labels that slide in one after the other, then closes
 * and tells the game scene to go on. The registration at the end passes the opening arguments to
 * OnOpen, which fills the labels the constructor made; Start launches the timed sequence.
 */
#include "board/LevelGoalsPopup.h"

#include "board/GameScene.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "ui/PopupArgs.h"
#include "ui/PuzzleMatchManager.h"
#include "util/Format.h"

namespace board {
namespace {
// The texts wait off the left edge of the canvas and slide to its centre line.
constexpr float kOffLeft = -1100;
}  // namespace

LevelGoalsPopup::LevelGoalsPopup() {
    SetRaycastTarget(false);
    txtLevel = Create<eng::Label>("txtLevel", "", 84.f, eng::Color::White());
    txtLevel->size = {900, 110};
    txtLevel->bold = true;
    txtLevel->position = {kOffLeft, 80};
    scoreGoalAmountText = Create<eng::Label>("scoreGoalAmountText", "", 64.f, eng::Color::Hex(0xffcf4a));
    scoreGoalAmountText->size = {900, 90};
    scoreGoalAmountText->position = {kOffLeft, -40};
}

void LevelGoalsPopup::OnOpen(int level, int goal) {
    txtLevel->text = util::Format("第{0}关", level);
    scoreGoalAmountText->text = util::Format("关卡目标{0}", goal);
}

void LevelGoalsPopup::Start() {
    ui::Popup::Start();
    StartSequence(Slide(), "LevelGoalsPopup");
}

eng::Task LevelGoalsPopup::Slide() {
    auto& tweens = core::World::Current().Engine().tweens;
    tweens.MoveLocal(txtLevel, {0, txtLevel->position.y}, 0.5)->SetEase(eng::Ease::Linear);
    co_await eng::Wait(0.5);
    co_await eng::Wait(0.5);
    tweens.MoveLocal(scoreGoalAmountText, {0, scoreGoalAmountText->position.y}, 0.5)
        ->SetEase(eng::Ease::Linear);
    co_await eng::Wait(0.5);
    co_await eng::Wait(1.25);
    // Holds a reference so that the popup outlives Close until this sequence has finished.
    auto self = shared_from_this();
    Close();
    if (auto* scene = dynamic_cast<GameScene*>(ui::PuzzleMatchManager::instance().scene()))
        scene->OnGoalsShown();
}

REDTILE_PREFAB("Popups/LevelGoalsPopup", LevelGoalsPopup);
REDTILE_POPUP_ARGS("Popups/LevelGoalsPopup", LevelGoalsPopup, R"("level", "goal")",
                   [](const ui::PopupArgs& a) {
                       // Both numbers are read up front and captured by value, so the returned
                       // function does not depend on the argument object.
                       int level = a.Int("level"), goal = a.Int("goal");
                       return [=](LevelGoalsPopup& p) { p.OnOpen(level, goal); };
                   });

}  // namespace board
