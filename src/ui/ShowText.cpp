/*
 * Builds a one-line message over a dark rounded background, fits the background to the text, then
 * moves the node up and hides it.
 */
#include "ui/ShowText.h"

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace ui {

REDTILE_PREFAB("Popups/ShowText", ShowText);

ShowText::ShowText() : eng::Node("ShowText") {
    size = {860, 96};
    background =
        Create<eng::Sprite>("bg", eng::Shape::RoundRect, eng::Vec2{860, 96}, eng::Color::Black(0.7f));
    background->cornerRadius = 0.5f;
    text = Create<eng::Label>("Text", "", 40.f, eng::Color::White());
    text->size = {820, 80};
}

// Width is 24 per byte plus 80, clamped: 10 bytes give 320, 20 give 560, 33 or more give 860.
void ShowText::SetText(const std::string& message) {
    text->text = message;
    // Short lines get a snug background; long ones wrap inside the widest one.
    float w = std::min(860.f, std::max(320.f, 40.f * 0.6f * float(message.size()) + 80.f));
    background->size.x = w;
}

// Set the position first, as the rise starts from it. The callback holds a weak pointer, so it
// does nothing once the node is gone.
void ShowText::StartAnimation() {
    auto& tweens = core::World::Current().Engine().tweens;
    auto self = std::static_pointer_cast<eng::Node>(shared_from_this());
    tweens.MoveLocal(self, position + eng::Vec2{0, 150}, 1.0)->OnComplete([w = weak_from_this()] {
        if (auto n = w.lock()) n->visible = false;
    });
}

}  // namespace ui
