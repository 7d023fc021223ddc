#include "ui/UIGuidePanel.h"

#include <algorithm>

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "ui/Palette.h"
#include "ui/PopupKit.h"

namespace ui {
namespace {
using core::Eng;

constexpr eng::Vec2 kHintSize{900, 300};
constexpr float kHintHeightAlone = 180;  // the bubble without its continue button
constexpr float kScreenMargin = 24;      // between the bubble and the screen's edges
// Ten divides the level's other slow looks (the pickups' and the turning star's twenty): they
// step on the same frames, so the idle level wakes twenty times a second, not twenty-eight.
constexpr double kFingerTicksPerSecond = 10;

}  // namespace

std::shared_ptr<eng::Node> MakeFinger() {
    auto hand = std::make_shared<eng::Node>("finger");
    const auto skin = eng::Color::Hex(0xffe2c4), rim = eng::Color::Hex(0x8a4b22);
    auto part = [&](const char* name, eng::Vec2 size, eng::Vec2 at, float roundness) {
        auto s = hand->Create<eng::Sprite>(name, eng::Shape::RoundRect, size, skin);
        s->position = at;
        s->rotation = 30;
        s->cornerRadius = roundness;
        s->outline = rim;
        s->outlineWidth = 5;
    };
    part("palm", {96, 110}, {62, -118}, 0.4f);
    part("index", {40, 110}, {22, -46}, 0.5f);
    return hand;
}

REDTILE_PREFAB("Popups/UIGuidePanel", UIGuidePanel);

UIGuidePanel::UIGuidePanel() {
    name = "UIGuidePanel";
    stretch = true;
    // The panel itself lets presses through: only the spotlight and the continue button catch.
    SetRaycastTarget(false);
    guideView = Add(std::make_shared<GuideView>());
    guideView->order = 0;

    effet = Create<eng::Sprite>("effet", eng::Shape::Circle, eng::Vec2{110, 110},
                                eng::Color::Hex(0xffcf4a, 0.35f));
    effet->outline = palette::kGold;
    effet->outlineWidth = 6;
    effet->order = 1;

    hintObj = Create<eng::Sprite>("hintObj", eng::Shape::RoundRect, kHintSize, palette::kCard);
    hintObj->cornerRadius = 0.16f;
    hintObj->outline = eng::Color::Hex(0xe8a23a);
    hintObj->outlineWidth = 6;
    hintObj->order = 2;
    txtStr = AddLabel(*hintObj, "txtStr", "", {0, 62}, 42, {840, 130});
    clickGoOn = AddButton(*hintObj, "clickGoOn", "继续", {0, -78}, {280, 100});

    finger = Add(MakeFinger());
    finger->order = 3;

    // Nothing shows until a step asks for it; with no target the spotlight catches every press.
    guideView->SetActive(true);
    guideView->ClearTarget();
    effet->SetActive(false);
    finger->SetActive(false);
    hintObj->SetActive(false);
    clickGoOn->SetActive(false);
    LayoutHint();
    clickGoOn->onClick.Add([this] {
        if (auto press = onGoOn_) press();
    });
}

void UIGuidePanel::ShowGuideView(eng::Rect rect) {
    guideView->SetActive(true);
    guideView->SetDefultTransparency();
    guideView->SetTargetRect(rect);
    StartFingerAnim({rect.x + rect.w / 2, rect.y + rect.h / 2});
}

void UIGuidePanel::CloseGuideView() {
    guideView->SetActive(false);
}

void UIGuidePanel::StartFingerAnim(eng::Vec2 position, eng::Vec2 offset) {
    if (fingerTween_) fingerTween_->Kill();
    effet->SetActive(true);
    finger->SetActive(true);
    effet->position = position;
    finger->position = position + offset;
    fingerTween_ = Eng().tweens.MoveLocal(finger, finger->position + kFingerNod, 0.5);
    // A nod needs few steps to read as one; the screen rests between them while the guide waits.
    fingerTween_->SetLoops(-1, eng::LoopType::Yoyo)
        .SetEase(eng::Ease::Linear)
        .SetTickRate(kFingerTicksPerSecond);
}

void UIGuidePanel::CloseFingerAnim() {
    if (fingerTween_) fingerTween_->Kill();
    fingerTween_.reset();
    effet->SetActive(false);
    finger->SetActive(false);
}

void UIGuidePanel::SetText(const std::string& str) {
    txtStr->text = str;
}

void UIGuidePanel::ShowHint(eng::Vec2 at) {
    hintAt_ = at;
    PlaceHint();
    hintObj->SetActive(true);
}

void UIGuidePanel::PlaceHint() {
    const eng::Vec2 screen = EffectiveSize();
    const float hx = std::max(0.f, (screen.x - hintObj->size.x) / 2 - kScreenMargin);
    const float hy = std::max(0.f, (screen.y - hintObj->size.y) / 2 - kScreenMargin);
    hintObj->position = {std::clamp(hintAt_.x, -hx, hx), std::clamp(hintAt_.y, -hy, hy)};
}

void UIGuidePanel::HideHint() {
    hintObj->SetActive(false);
}

void UIGuidePanel::ShowGoOn(std::function<void()> onPress, const std::string& caption) {
    onGoOn_ = std::move(onPress);
    if (auto* text = clickGoOn->FindAs<eng::Label>("Text")) text->text = caption;
    clickGoOn->SetActive(true);
    LayoutHint();
}

void UIGuidePanel::HideGoOn() {
    onGoOn_ = nullptr;
    clickGoOn->SetActive(false);
    LayoutHint();
}

// The bubble is as tall as what it holds: the caption alone, or the caption over the button.
void UIGuidePanel::LayoutHint() {
    const bool button = clickGoOn->ActiveSelf();
    hintObj->size = {kHintSize.x, button ? kHintSize.y : kHintHeightAlone};
    txtStr->position = {0, button ? 62.f : 0.f};
    PlaceHint();
}

ReportsGuide::Report UIGuidePanel::GuideReport() const {
    Report r;
    r.step = stepIndex;
    if (hintObj->ActiveSelf()) r.caption = txtStr->text;
    if (guideView->ActiveSelf() && guideView->HasTarget()) r.spotlight = guideView->Hole();
    return r;
}

}  // namespace ui
