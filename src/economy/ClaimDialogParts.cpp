/*
 * Builds the shared dialog widgets and works out how far a coin balance is from the next
 * withdrawal tier. The Add functions create a child under the given parent, place it and return
 * it, so callers can restyle it; the larger pieces are composed from AddPanel, AddLabel and
 * AddButton. ProgressFor reads today's withdrawal map from RedWithdrawData and returns ready-made
 * texts. The remaining functions ask PuzzleMatchManager for the scene in front, which may be null,
 * before they reach the level screen or open the follow-up popup.
 */
#include "economy/ClaimDialogParts.h"

#include <fmt/format.h>

#include "core/World.h"
#include "economy/RedWithdrawData.h"
#include "engine/Log.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "ui/PuzzleMatchManager.h"

namespace economy {

std::shared_ptr<eng::Sprite> AddPanel(eng::Node& parent, const std::string& name, eng::Vec2 pos,
                                      eng::Vec2 size, eng::Color color, eng::Shape shape) {
    auto s = parent.Create<eng::Sprite>(name, shape, size, color);
    s->position = pos;
    return s;
}

std::shared_ptr<eng::Label> AddLabel(eng::Node& parent, const std::string& name, const std::string& text,
                                     eng::Vec2 pos, float fontSize, eng::Color color, float width) {
    auto l = parent.Create<eng::Label>(name, text, fontSize, color);
    l->position = pos;
    // The box is 1.3 times the font size high, so a 40-unit font gets 52 units.
    l->size = {width, fontSize * 1.3f};
    return l;
}

std::shared_ptr<eng::Button> AddButton(eng::Node& parent, const std::string& name, const std::string& caption,
                                       eng::Vec2 pos, eng::Vec2 size, eng::Color color) {
    auto b = parent.Create<eng::Button>(name, size, color);
    b->position = pos;
    // The child name "Text" is relied on by AddOpenButton, which looks the caption up by it. An
    // empty caption creates no label, so such a lookup finds nothing.
    if (!caption.empty()) AddLabel(*b, "Text", caption, {0, 0}, size.y * 0.42f, eng::Color::White(), size.x);
    return b;
}

std::shared_ptr<eng::Button> AddCloseButton(eng::Node& parent, const std::string& name, eng::Vec2 pos) {
    auto b = parent.Create<eng::Button>(name, eng::Vec2{84, 84}, eng::Color::Black(0.35f));
    b->shape = eng::Shape::Circle;
    b->position = pos;
    // Two identical bars turned 45 degrees either way form the cross.
    for (float angle : {45.f, -45.f}) {
        auto bar = AddPanel(*b, "Cross", {0, 0}, {52, 8}, eng::Color::White(), eng::Shape::Rect);
        bar->rotation = angle;
    }
    return b;
}

TitledCard AddTitledCard(eng::Node& dialog, eng::Vec2 size, const std::string& title, const CardLook& look) {
    dialog.size = size;
    TitledCard card;
    card.bg = AddPanel(dialog, "bg", {0, 0}, size, ui::palette::kCard);
    card.bg->cornerRadius = look.cornerRadius;
    card.bg->outline = look.outline;
    card.bg->outlineWidth = 6;
    // Positions count from the card's centre, so half the height is the top edge: a 1400-high card
    // with a barDrop of 90 puts the bar and the title at y = 610.
    const eng::Vec2 at{0, size.y / 2 - look.barDrop};
    card.titleBar = AddPanel(dialog, "titleBar", at, {size.x - 40, look.barHeight}, look.bar);
    card.titleBar->cornerRadius = 0.4f;
    card.title = AddLabel(dialog, "txtTitle", title, at, look.titleSize, eng::Color::White(),
                          size.x - look.titleInset);
    card.title->bold = true;
    return card;
}

std::shared_ptr<eng::Button> AddOpenButton(eng::Node& parent, eng::Vec2 pos, eng::Color face, eng::Color ink,
                                           std::shared_ptr<eng::Sprite>& videoIcon) {
    auto b = AddButton(parent, "btnOpen", "開", pos, {250, 250}, face);
    b->shape = eng::Shape::Circle;
    if (auto* t = b->FindAs<eng::Label>("Text")) {
        t->color = ink;
        // Replaces the size AddButton derived from the height, 250 × 0.42 = 105.
        t->fontSize = 120;
        t->bold = true;
    }
    // The badge is a child of the button and is also handed out through the reference, so the
    // caller can toggle it separately.
    videoIcon = AddPanel(*b, "imgVideo", {100, 95}, {70, 56}, eng::Color::Hex(0x3b8cff));
    AddPanel(*videoIcon, "play", {4, 0}, {26, 28}, eng::Color::White(), eng::Shape::Triangle)->rotation = -90;
    return b;
}

std::string PercentText(float ratio) {
    return fmt::format("{:.0f}%", ratio * 100.f);
}

// 10000 coins make one yuan. With 125000 coins and a first open tier of 50, yuan is 12.5, the
// ratio 0.25, the percentage "25%" and the remainder 37.5 yuan, written as 375000 coins.
WithdrawProgress ProgressFor(int coins) {
    WithdrawProgress p;
    // The first tier of today's map (in sheet order) that still has withdrawals left.
    for (const auto& [tier, left] : RedWithdrawData::Instance().redDayData.todayWDs) {
        if (left > 0) {
            p.tier = tier;
            break;
        }
    }
    p.yuan = float(coins) / 10000.f;
    // A tier of zero or less counts as reached, which also avoids dividing by it.
    p.ratio = p.tier > 0 ? p.yuan / p.tier : 1.f;
    if (p.ratio >= 1) {
        p.ready = true;
        p.title = "可提现";
        p.percent = "100%";
    } else {
        p.title = fmt::format("<size=36><color=#f24040>{}元</color></size> 提现进度", p.tier);
        p.percent = PercentText(p.ratio);
    }
    float left = p.tier - p.yuan;
    p.remain = left > 0 ? fmt::format("还差{:.0f}金币可提现", left * 10000.f) : "可提现";
    return p;
}

ClassicScreen* ClassicScreen::InFront() {
    // The cast gives null both when there is no scene and when the scene is not a ClassicScreen,
    // so callers need one null test.
    return dynamic_cast<ClassicScreen*>(ui::PuzzleMatchManager::instance().scene());
}

namespace {
constexpr const char* kLittleWithdraw = "Popups/LittleWDPopup";
}

bool CanOpenLittleWithdraw() {
    return ui::PuzzleMatchManager::instance().scene() && ui::BaseScene::CanOpen(kLittleWithdraw);
}

bool OpenLittleWithdraw() {
    if (!CanOpenLittleWithdraw()) {
        eng::log::Warn("{} cannot open (not part of this build yet): the withdraw button does nothing",
                       kLittleWithdraw);
        // The check also fails when no scene is in front, so the scene is tested again before the
        // message is shown.
        if (auto* scene = ui::PuzzleMatchManager::instance().scene()) scene->ShowText(kWithdrawUnavailable);
        return false;
    }
    // CanOpenLittleWithdraw has already required a scene, so the pointer is not null here. A null
    // popup is reported as false.
    return ui::PuzzleMatchManager::instance().scene()->OpenPopup(kLittleWithdraw) != nullptr;
}

}  // namespace economy
