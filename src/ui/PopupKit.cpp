/*
 * Builds the shared popup parts as nodes with fixed styling. Except for the blocking panel, which
 * is returned without a parent, each part is created under the node passed in. Sizes of inner
 * parts derive from the outer size, so callers choose only the outer one.
 */
#include "ui/PopupKit.h"

namespace ui {

std::shared_ptr<eng::Sprite> MakeFullScreenPanel() {
    auto panel = std::make_shared<eng::Sprite>("Panel", eng::Shape::Rect, eng::Vec2{}, eng::Color::Black(0));
    panel->stretch = true;
    // Needed because the panel is fully transparent yet must still take presses.
    panel->SetRaycastTarget(true);
    return panel;
}

std::shared_ptr<eng::Sprite> AddDialogFrame(eng::Node& popup, eng::Vec2 size, const std::string& title) {
    popup.size = size;
    auto frame = popup.Create<eng::Sprite>("bg", eng::Shape::RoundRect, size, eng::Color::Hex(0xfff4e0));
    frame->cornerRadius = 0.08f;
    frame->outline = eng::Color::Hex(0xe8a23a);
    frame->outlineWidth = 6;
    frame->order = -1;
    auto bar = frame->Create<eng::Sprite>("titleBar", eng::Shape::RoundRect, eng::Vec2{size.x - 40, 110},
                                          eng::Color::Hex(0xf04a3c));
    bar->cornerRadius = 0.4f;
    // Measured up from the frame's centre: a height of 1000 puts the bar at 415, its top 30 below
    // the frame's edge.
    bar->position = {0, size.y * 0.5f - 85};
    auto t = bar->Create<eng::Label>("txtTitle", title, 52.f, eng::Color::White());
    t->size = {size.x - 200, 80};
    t->bold = true;
    return frame;
}

std::shared_ptr<eng::Button> AddButton(eng::Node& parent, const std::string& name, const std::string& caption,
                                       eng::Vec2 position, eng::Vec2 size, eng::Color color) {
    auto b = parent.Create<eng::Button>(name, size, color);
    b->position = position;
    b->cornerRadius = 0.45f;
    // The caption scales with height up to a cap: 100 high gives 42, while 120 would give 50.4 and
    // is held at 46.
    auto l = b->Create<eng::Label>("Text", caption, std::min(46.f, size.y * 0.42f), eng::Color::White());
    l->size = {size.x - 20, size.y - 20};
    l->bold = true;
    return b;
}

std::shared_ptr<eng::Label> AddLabel(eng::Node& parent, const std::string& name, const std::string& text,
                                     eng::Vec2 position, float fontSize, eng::Vec2 box, eng::Color color) {
    auto l = parent.Create<eng::Label>(name, text, fontSize, color);
    l->position = position;
    l->size = box;
    return l;
}

}  // namespace ui
