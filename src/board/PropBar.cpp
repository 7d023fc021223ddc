/*
 * Runs the prop corner: one button folds a row of three prop buttons in and out, and a press on
 * one of those either starts the prop in the scene or, at a count of zero, opens the dialog that
 * offers one. The count labels are copies, so code that changes a count must call UpdateProp
 * afterwards. MoveTo plays the flight of a granted prop and touches no count.
 */
#include "board/PropBar.h"

#include <fmt/format.h>

#include "board/AcquirePropPopup.h"
#include "board/GameScene.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "ui/PopupKit.h"

namespace board {
namespace {
constexpr eng::Vec2 kButtonSize{170, 170};
constexpr float kSpacing = 190;

std::shared_ptr<eng::Button> MakePropButton(eng::Node& parent, PropType type,
                                            std::shared_ptr<eng::Label>& count) {
    const auto& info = Info(type);
    auto b = parent.Create<eng::Button>(fmt::format("btn{}", PropKey(type)), kButtonSize, info.color);
    b->shape = eng::Shape::Circle;
    b->outline = eng::Color::White();
    b->outlineWidth = 5;
    // The prop's icon fills the button; its name is on the earn dialog.
    b->picture = info.picture;
    b->color = eng::Color::White();
    b->outline = eng::Color::Clear();
    // The count sits on its own badge across the bottom of the ring, drawn over it.
    auto badge = b->Create<eng::Sprite>("countBadge", eng::Shape::RoundRect, eng::Vec2{92, 46},
                                        eng::Color::Hex(0x5a3212));
    badge->cornerRadius = 0.5f;
    badge->outline = eng::Color::White();
    badge->outlineWidth = 3;
    // The badge's centre is at -170 / 2 + 6 = -79 and it is 46 high, so it spans -102 to -56 and
    // straddles the button's lower edge at -85.
    badge->position = {0, -kButtonSize.y / 2 + 6};
    count = badge->Create<eng::Label>("txtCount", "x0", 32, eng::Color::Hex(0xffe08a));
    count->bold = true;
    count->size = {80, 40};
    count->shrinkToFit = true;
    return b;
}
}  // namespace

PropBar::PropBar(GameScene& scene) : eng::Node("PropBar"), scene_(scene) {
    order = 50;
    btnProp = ui::AddButton(*this, "btnProp", "道具", {}, kButtonSize, eng::Color::Hex(0xf08a24));
    btnProp->shape = eng::Shape::Circle;
    prop = btnProp->Create<eng::Node>("prop");
    btnBoom = MakePropButton(*prop, PropType::Boom, txtBoom);
    btnColor = MakePropButton(*prop, PropType::Color, txtColor);
    btnReset = MakePropButton(*prop, PropType::Reset, txtReset);
    // The row runs left from the panel button at -190, -380 and -570; with buttons 170 wide that
    // leaves gaps of 20.
    btnReset->position = {-kSpacing, 0};
    btnColor->position = {-2 * kSpacing, 0};
    btnBoom->position = {-3 * kSpacing, 0};
    prop->SetActive(false);

    // These icons are children of the bar, not of the panel, so a flight is visible while the
    // panel is closed.
    for (PropType t : {PropType::Boom, PropType::Reset, PropType::Color}) {
        auto icon = Create<eng::Sprite>(fmt::format("fly{}", PropKey(t)), eng::Shape::Circle, kButtonSize,
                                        eng::Color::White());
        icon->picture = Info(t).picture;
        icon->SetActive(false);
        icon->order = 10;
        flyIcons_[static_cast<int>(t)] = icon;
    }

    btnProp->onClick.Add([this] { OnProp(); });
    btnBoom->onClick.Add([this] { OnBoom(); });
    btnColor->onClick.Add([this] { OnColor(); });
    btnReset->onClick.Add([this] { OnReset(); });
    UpdateProp();
}

PropBar* PropBar::Of(const GameScene& scene) {
    // The name looked up here must stay the one the constructor passes to eng::Node. Callers have
    // to expect null, as a scene without a canvas gives.
    return scene.canvas ? scene.canvas->FindAs<PropBar>("PropBar") : nullptr;
}

void PropBar::Update(double) {
    // Bottom-right corner of whatever screen: the board sits above it.
    if (auto* p = Parent()) position = {p->size.x * 0.5f - 120, -p->size.y * 0.5f + 130};
}

void PropBar::UpdateProp() {
    txtBoom->text = fmt::format("x{}", PropCount(PropType::Boom));
    txtColor->text = fmt::format("x{}", PropCount(PropType::Color));
    txtReset->text = fmt::format("x{}", PropCount(PropType::Reset));
}

void PropBar::OnProp() {
    const bool open = !prop->ActiveSelf();
    prop->SetActive(open);
    scene_.gameMoveinge = open;
}

void PropBar::OnPropButton(PropType type) {
    // OnProp is a toggle, so this path counts on the panel being open, as it is when one of its
    // buttons is tapped.
    if (PropCount(type) > 0) {
        // The panel closes before the prop starts, so a reshuffle keeps the board still for
        // its whole turn instead of having the closing panel release it early.
        OnProp();
        scene_.OnProp(type);
        return;
    }
    scene_.OpenPopup("Popups/AcquirePropPopup", [type](ui::Popup& p) {
        if (auto* offer = dynamic_cast<AcquirePropPopup*>(&p)) offer->Open(type);
    });
}

eng::Button& PropBar::ButtonOf(PropType type) const {
    switch (type) {
        case PropType::Boom:
            return *btnBoom;
        case PropType::Color:
            return *btnColor;
        case PropType::Reset:
            return *btnReset;
    }
    return *btnBoom;
}

void PropBar::MoveTo(PropType type) {
    auto& icon = flyIcons_[static_cast<int>(type)];
    auto& tweens = core::World::Current().Engine().tweens;
    // A second grant of the same prop within the 1.5 seconds restarts the flight; otherwise the
    // old and new tweens would pull on one icon together.
    tweens.KillAll(icon.get());
    // From the middle of the screen to the button, or to the panel button while it is closed.
    const eng::Node& target = PanelOpen() ? static_cast<const eng::Node&>(ButtonOf(type)) : *btnProp;
    // The icons live in the bar's space, so the parent's centre has to be converted: with the bar
    // at (420, -830), unscaled, it becomes (-420, 830).
    const eng::Vec2 rest = InverseTransformPoint(Parent() ? Parent()->WorldPosition() : eng::Vec2{});
    icon->position = rest;
    icon->scale = {1, 1};
    icon->SetActive(true);
    tweens.MoveLocal(icon, InverseTransformPoint(target.WorldPosition()), 1.5)->SetEase(eng::Ease::Linear);
    // Both tweens last 1.5 seconds, so the clean-up hangs on this one alone. The weak pointer lets
    // the icon be destroyed in mid-flight without the callback touching it.
    tweens.Scale(icon, {0.5f, 0.5f}, 1.5)
        ->SetEase(eng::Ease::Linear)
        .OnComplete([w = std::weak_ptr(icon), rest] {
            if (auto i = w.lock()) {
                i->SetActive(false);
                i->position = rest;
                i->scale = {1, 1};
            }
        });
}

}  // namespace board
