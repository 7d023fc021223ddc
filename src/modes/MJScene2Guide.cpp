// The swap mode's first-play guide, as members of MJScene2: four steps, one per tap (a tap on
// a tile also swaps as usual), then the countdown of the first level starts at 60 seconds.
#include "board/Block.h"
#include "board/TileEntity.h"
#include "engine/Engine.h"
#include "modes/MJScene2.h"
#include "modes/MajiaUI.h"

namespace modes {

void MJScene2::Level1Guide() {
    guideSteps = {&MJScene2::Step0, &MJScene2::Step05, &MJScene2::Step1, &MJScene2::Step2};
    currSteps = 0;
    StartGuide();
}

void MJScene2::StartGuide() {
    isGuide = true;
    StartSequence(NextStepAfter(1), "guide");
}

eng::Task MJScene2::NextStepAfter(double seconds) {
    co_await eng::Wait(seconds);
    if (isGuide && currSteps == 0) NextStep();
}

void MJScene2::NextStep() {
    if (currSteps < static_cast<int>(guideSteps.size())) {
        auto step = guideSteps[currSteps];
        ++currSteps;
        (this->*step)();
    } else {
        EndGuide();
    }
}

void MJScene2::EndGuide() {
    isGuide = false;
    isClickGoon = false;
    guidePanel_->visible = false;
    guideCaption_.clear();
    majiaUI->Show(kCountdown, 1);
}

void MJScene2::ShowCaption(const std::string& text, float) {
    guideCaption_ = text;
}

void MJScene2::Step0() {
    guidePanel_->visible = true;
    isClickGoon = true;
    ShowCaption(kStep0Caption, 0);
}

void MJScene2::Step05() {
    guidePanel_->visible = true;
    isClickGoon = true;
    ShowCaption(kStep05Caption, 0);
}

void MJScene2::Step1() {
    guidePanel_->visible = false;
    ShowCaption(kStep1Caption, 200);
}

void MJScene2::Step2() {
    ShowCaption(kStep2Caption, 200);
}

board::TileEntity* MJScene2::FirstOf(const board::TileGrid& grid, board::BlockType type) const {
    for (auto* t : grid)
        if (const board::Block* b = t ? t->AsBlock() : nullptr; b && b->type == type) return t;
    return nullptr;
}

}  // namespace modes
