#include "features/FeatureDialog.h"

namespace features {

std::shared_ptr<eng::Button> AddFeatureFrame(eng::Node& popup, eng::Vec2 size, const std::string& title,
                                             eng::Color accent) {
    economy::AddTitledCard(popup, size, title, {0.05f, accent, accent, 120, 80, 60, 240})
        .bg->SetRaycastTarget(true);
    auto close = economy::AddCloseButton(popup, "btnClose", {size.x / 2 - 70, size.y / 2 - 80});
    close->order = 10;
    return close;
}

void SetButtonEnabled(eng::Button& button, bool enabled) {
    button.interactable = enabled;
    // The texts and pictures on the face are drawn white; grey says "not now". Their own
    // details (the play mark on a video icon) keep their colours.
    const eng::Color ink = enabled ? eng::Color::White() : eng::Color::Hex(0x9a9a9a);
    for (auto& c : button.Children()) c->color = eng::Color{ink.r, ink.g, ink.b, c->color.a};
}

}  // namespace features
