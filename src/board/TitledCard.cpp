/*
 * Lays out a card background, a title bar and a bold title as nodes of the given dialog, returning
 * their handles.
 */
#include "board/TitledCard.h"

#include "ui/Palette.h"

namespace board {

TitledCard AddTitledCard(eng::Node& dialog, eng::Vec2 size, const std::string& title, eng::Color outline,
                         eng::Color bar) {
    dialog.size = size;
    TitledCard card;
    card.bg = AddPanel(dialog, "bg", {0, 0}, size, ui::palette::kCard);
    card.bg->cornerRadius = 0.07f;
    card.bg->outline = outline;
    card.bg->outlineWidth = 6;
    // Bar and title share this centre: at height 900 it is y 360, so the 130-high bar starts 25
    // below the top.
    const eng::Vec2 at{0, size.y / 2 - 90};
    card.titleBar = AddPanel(dialog, "titleBar", at, {size.x - 40, 130}, bar);
    card.titleBar->cornerRadius = 0.4f;
    card.title = AddLabel(dialog, "txtTitle", title, at, 64, eng::Color::White(), size.x - 160);
    card.title->bold = true;
    return card;
}

}  // namespace board
