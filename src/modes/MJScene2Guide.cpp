// The swap mode's first-play guide, as members of MJScene2: four steps on the shared guide
// panel, one per tap (a tap on a tile also selects or swaps as usual), then the first level's
// countdown starts at 60 seconds.
#include <algorithm>
#include <cmath>

#include "board/Block.h"
#include "board/TileEntity.h"
#include "engine/Engine.h"
#include "modes/MJScene2.h"
#include "modes/MajiaUI.h"
#include "ui/UIGuidePanel.h"

namespace modes {
namespace {

constexpr const char* kGuidePath = "Popups/UIGuidePanel";
// The caption bubble's height, and the room kept between it and the tile the finger shows.
constexpr float kBubbleHalfHeight = 150;
constexpr float kFingerRoom = 90;

}  // namespace

void MJScene2::Level1Guide() {
    guideSteps = {&MJScene2::Step0, &MJScene2::Step05, &MJScene2::Step1, &MJScene2::Step2};
    currSteps = 0;
    StartGuide();
}

void MJScene2::StartGuide() {
    guidePanelUi_ = nullptr;
    OpenGuide(kGuidePath, [this](ui::Popup& p) { guidePanelUi_ = dynamic_cast<ui::UIGuidePanel*>(&p); });
    if (guidePanelUi_) guidePopup_ = std::static_pointer_cast<ui::Popup>(guidePanelUi_->shared_from_this());
    isGuide = true;
    StartSequence(NextStepAfter(1), "guide");
}

eng::Task MJScene2::NextStepAfter(double seconds) {
    co_await eng::Wait(seconds);
    // A tap in the meantime has already shown the first step.
    if (isGuide && currSteps == 0) NextStep();
}

void MJScene2::NextStep() {
    if (currSteps < static_cast<int>(guideSteps.size())) {
        auto step = guideSteps[currSteps];
        ++currSteps;
        if (guidePanelUi_) guidePanelUi_->stepIndex = currSteps;
        (this->*step)();
    } else {
        EndGuide();
    }
}

void MJScene2::EndGuide() {
    if (guidePopup_ && !guidePopup_->IsDestroyed()) guidePopup_->Destroy();
    guidePopup_.reset();
    guidePanelUi_ = nullptr;
    isGuide = false;
    isClickGoon = false;
    guidePanel_->visible = false;
    guideCaption_.clear();
    majiaUI->Show(kCountdown, 1);
}

eng::Vec2 MJScene2::CanvasPointOf(const board::TileEntity& tile) const {
    return canvas->ViewportToCanvas(camera.WorldToViewport(tile.WorldPosition()));
}

void MJScene2::ShowCaption(const std::string& text, eng::Vec2 at) {
    guideCaption_ = text;
    if (!guidePanelUi_) return;
    guidePanelUi_->SetText(text);
    guidePanelUi_->ShowHint(at);
    guidePanelUi_->HideGoOn();
}

// The finger on a tile, and the caption 200 units below the centre unless the bubble would
// hide that tile; then it goes just above or below the tile, whichever side has room.
void MJScene2::PointAt(board::TileEntity* tile, const char* caption) {
    eng::Vec2 at{0, -200};
    if (tile) {
        const eng::Vec2 p = CanvasPointOf(*tile);
        if (guidePanelUi_) guidePanelUi_->StartFingerAnim(p);
        if (std::abs(p.y - at.y) < kBubbleHalfHeight + kFingerRoom) {
            const float above = p.y + kBubbleHalfHeight + kFingerRoom;
            const float below = p.y - kBubbleHalfHeight - kFingerRoom;
            const float top = canvas->size.y / 2 - MajiaUI::kTopBand - kBubbleHalfHeight;
            at.y = above <= top ? above : below;
        }
    } else if (guidePanelUi_) {
        guidePanelUi_->CloseFingerAnim();
    }
    ShowCaption(caption, at);
}

void MJScene2::Step0() {
    guidePanel_->visible = true;
    isClickGoon = true;
    ShowCaption(kStep0Caption, {0, 0});
}

void MJScene2::Step05() {
    guidePanel_->visible = true;
    isClickGoon = true;
    ShowCaption(kStep05Caption, {0, 0});
    if (guidePanelUi_) guidePanelUi_->ShowGuideView(ui::GuideView::RectOf(*majiaUI->imgGoal));
}

void MJScene2::Step1() {
    guidePanel_->visible = false;
    if (guidePanelUi_) guidePanelUi_->CloseGuideView();
    PointAt(FirstOf(tileEntities, board::BlockType::Block2), kStep1Caption);
}

void MJScene2::Step2() {
    guidePanel_->visible = false;
    if (guidePanelUi_) guidePanelUi_->CloseGuideView();
    PointAt(FirstOf(tileEntities2, board::BlockType::Block1), kStep2Caption);
}

board::TileEntity* MJScene2::FirstOf(const board::TileGrid& grid, board::BlockType type) const {
    for (auto* t : grid)
        if (const board::Block* b = t ? t->AsBlock() : nullptr; b && b->type == type) return t;
    return nullptr;
}

}  // namespace modes
