#include "features/FeatureDialog.h"

#include "ui/Palette.h"

namespace features {

std::shared_ptr<eng::Button> AddFeatureFrame(eng::Node& popup, eng::Vec2 size, const std::string& title,
                                             eng::Color accent) {
    popup.size = size;
    auto bg = AddPanel(popup, "bg", {0, 0}, size, ui::palette::kCard);
    bg->cornerRadius = 0.05f;
    bg->outline = accent;
    bg->outlineWidth = 6;
    bg->raycastTarget = true;
    auto bar = AddPanel(popup, "titleBar", {0, size.y / 2 - 80}, {size.x - 40, 120}, accent);
    bar->cornerRadius = 0.4f;
    AddLabel(popup, "txtTitle", title, {0, size.y / 2 - 80}, 60, eng::Color::White(), size.x - 240)->bold =
        true;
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
