#include "board/LevelGuide.h"

#include <algorithm>
#include <cmath>

#include "board/ColorTile.h"
#include "board/GameScene.h"
#include "board/GameUi.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "player/MyGameInfo.h"
#include "ui/GuideView.h"
#include "ui/UIGuidePanel.h"

namespace board {
namespace {
using core::Eng;

constexpr float kHintHalfHeight = 150;  // half the caption bubble's height, canvas units
constexpr float kHintGap = 64;          // between the bubble and what it talks about (and its frame)
}  // namespace

void LevelGuide::Level1Guide() {
    guideSteps = {&LevelGuide::Step1};
    currSteps = 0;
    player::MyGameInfo::instance().SetisHaveGuide(1);
    StartGuide();
}

void LevelGuide::Level2Guide() {
    guideSteps = {&LevelGuide::Level2Step1, &LevelGuide::Level2Step2};
    currSteps = 0;
    player::MyGameInfo::instance().SetisHaveGuide(2);
    StartGuide();
}

void LevelGuide::StartGuide() {
    ui::UIGuidePanel* panel = nullptr;
    scene_.OpenGuide(
        "Popups/UIGuidePanel",
        [this, &panel](ui::Popup& p) {
            panel = dynamic_cast<ui::UIGuidePanel*>(&p);
            if (panel) panel_ = p.weak_from_this();
        },
        true);
    if (!panel) {
        eng::log::Error("GameScene: the guide panel cannot open; the level starts unguided");
        return;
    }
    scene_.isGuide = true;
    if (!scene_.tilePositions.empty()) panel->defultRect = scene_.BoardCanvasRect();
    // The first row's top edge plus the bubble: the caption waits above the board.
    const auto board = panel->defultRect;
    panel->hintStart = {0, board.y + board.h + kHintGap + kHintHalfHeight};
    panel->stepIndex = currSteps;
    StartSequence(NextStepAfter(1.0), "guide");
}

eng::Task LevelGuide::NextStepAfter(double seconds) {
    co_await eng::Wait(seconds);
    NextStep();
}

void LevelGuide::NextStep() {
    if (!scene_.isGuide) return;
    if (currSteps >= static_cast<int>(guideSteps.size())) {
        EndGuide();
        return;
    }
    // Advanced before the step runs: a step that cannot show anything moves on by itself.
    const Step step = guideSteps[currSteps++];
    if (auto* panel = guidePopup()) panel->stepIndex = currSteps;
    (this->*step)();
}

void LevelGuide::EndGuide() {
    StopAll();
    PutLiftedTileBack();
    if (auto panel = panel_.lock()) panel->Destroy();
    panel_.reset();
    scene_.isGuide = false;
    isClickGoon = false;
    ShowGuidePanel(false);
}

bool LevelGuide::Running() const {
    return scene_.isGuide;
}

ui::UIGuidePanel* LevelGuide::guidePopup() const {
    auto panel = panel_.lock();
    return panel && !panel->IsDestroyed() ? dynamic_cast<ui::UIGuidePanel*>(panel.get()) : nullptr;
}

// ---- the steps -------------------------------------------------------------------------------

void LevelGuide::Step1() {
    auto* panel = guidePopup();
    if (!panel) return EndGuide();
    ShowGuidePanel(false);
    scene_.HighlightRandomMatch();
    // The hint needs two groups to choose from; with one the finger shows that one.
    TileEntity* first = nullptr;
    if (!scene_.props().suggestedMatchBlocks.empty())
        first = scene_.props().suggestedMatchBlocks.front();
    else if (auto groups = scene_.props().FindGroups(); !groups.empty())
        first = groups.front().front();
    const int cell = first ? scene_.IndexOf(first) : -1;
    if (cell >= 0)
        panel->StartFingerAnim(ToCanvas(scene_.tilePositions[cell]));
    else
        panel->CloseFingerAnim();
    panel->ShowHintAtStart();
    panel->CloseGuideView();
    panel->HideGoOn();
    isClickGoon = false;
    panel->SetText(kStep1Caption);
}

void LevelGuide::Level2Step1() {
    auto* panel = guidePopup();
    if (!panel) return EndGuide();
    auto* button = scene_.gameUi ? scene_.gameUi->btnWD.get() : nullptr;
    if (!button || !button->ActiveInHierarchy()) {
        eng::log::Warn("GameScene: the withdraw button does not show; the guide skips it");
        return NextStep();
    }
    const eng::Rect rect = ui::GuideView::RectOf(*button);
    panel->ShowGuideView(rect);
    // Below the button as the rule has it when there is room (5 world units); a button near
    // the bottom edge gets its caption above it instead, where it can be read.
    const float below = rect.y - 5 * CanvasPerWorldUnit();
    const float bottomEdge = -scene_.canvas->EffectiveSize().y / 2;
    const float x = rect.x + rect.w / 2;
    if (below - kHintHalfHeight >= bottomEdge)
        panel->ShowHint({x, below});
    else
        panel->ShowHint({x, rect.y + rect.h + kHintGap + kHintHalfHeight});
    isClickGoon = true;
    panel->ShowGoOn([this] { NextStep(); });
    panel->SetText(kWithdrawCaption);
    ShowGuidePanel(true);
}

void LevelGuide::Level2Step2() {
    auto* panel = guidePopup();
    if (!panel) return EndGuide();
    ColorTile* cash = nullptr;
    for (auto* t : scene_.tileEntities)
        if (auto* c = dynamic_cast<ColorTile*>(t); c && c->isRed2) {
            cash = c;
            break;
        }
    if (!cash) {
        // The configuration put no cash mark on this level: the guide has shown the withdraw
        // button and ends there rather than point at nothing.
        eng::log::Info("GameScene: no cash red-envelope tile on the second level; the guide ends");
        return NextStep();
    }
    lifted_ = cash;
    liftedOrder_ = cash->order;
    cash->order = kLiftedOrder;
    panel->ShowGuideView(panel->defultRect);
    const eng::Vec2 at = ToCanvas(cash->WorldPosition());
    panel->StartFingerAnim(at);
    panel->ShowHint({at.x, at.y + 3 * CanvasPerWorldUnit()});
    isClickGoon = true;
    panel->ShowGoOn(
        [this, cash] {
            PutLiftedTileBack();
            if (scene_.IndexOf(cash) >= 0 && !cash->isRemoveing)
                scene_.StartSequence(scene_.DestroyBlockAsync(cash), "DestroyBlockAsync");
            NextStep();
        },
        "领取");
    panel->SetText(kCashCaption);
    ShowGuidePanel(true);
}

// ---- helpers ---------------------------------------------------------------------------------

void LevelGuide::ShowGuidePanel(bool show) {
    if (!guidePanel) {
        if (!show) return;
        auto* tiles = scene_.BoardRoot().Find("Tiles");
        if (!tiles) return;
        // Far larger than any board: it darkens the whole world behind a lifted tile.
        guidePanel = std::make_shared<eng::Sprite>("guidePanel", eng::Shape::Rect, eng::Vec2{200, 200},
                                                   eng::Color::Black(ui::GuideView::kDefaultAlpha));
        guidePanel->order = kLiftedOrder - 1;
        tiles->AddChild(guidePanel);
    }
    guidePanel->SetActive(show);
}

void LevelGuide::PutLiftedTileBack() {
    if (lifted_) lifted_->order = liftedOrder_;
    lifted_ = nullptr;
}

eng::Vec2 LevelGuide::ToCanvas(eng::Vec2 world) const {
    return scene_.WorldToCanvas(world);
}

float LevelGuide::CanvasPerWorldUnit() const {
    return std::abs(ToCanvas({0, 1}).y - ToCanvas({0, 0}).y);
}

}  // namespace board
