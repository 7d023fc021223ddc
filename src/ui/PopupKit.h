// Drawn building blocks the popups share (no art pipeline): the full-screen blocking panel,
// the dialog frame, captioned buttons and text lines, in canvas units of the 1080 x 1920
// reference, so a popup reads the same on every portrait screen.
#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"
#include "ui/Palette.h"

namespace ui {

// Black at alpha 0 over the whole canvas; catches every press, even when clear.
std::shared_ptr<eng::Sprite> MakeFullScreenPanel();
// The dialog's frame with a title bar; the popup's size becomes the frame's.
std::shared_ptr<eng::Sprite> AddDialogFrame(eng::Node& popup, eng::Vec2 size, const std::string& title);
std::shared_ptr<eng::Button> AddButton(eng::Node& parent, const std::string& name, const std::string& caption,
                                       eng::Vec2 position, eng::Vec2 size = {320, 120},
                                       eng::Color color = eng::Color::Hex(0xf04a3c));
std::shared_ptr<eng::Label> AddLabel(eng::Node& parent, const std::string& name, const std::string& text,
                                     eng::Vec2 position, float fontSize = 40, eng::Vec2 box = {700, 70},
                                     eng::Color color = palette::kInk);

}  // namespace ui
