/*
 * Builds one hidden overlay per tile and restyles it whenever a mark is shown. ShowRed and
 * ShowRed2 both go through ShowMark, so the later call decides what is seen. SetDefule hides the
 * overlay and clears the flags.
 */
#include "board/ColorTile.h"

#include "board/TileLook.h"
#include "ui/Pictures.h"

namespace board {

ColorTile::ColorTile(BlockType t) : Block(t) {
    // A red envelope in a bubble; the cash envelope as a plain one.
    red = {eng::Shape::Circle,  eng::Color::White(),          eng::Color::Clear(), 0.96f, "",
           eng::Color::Clear(), ui::pictures::kBubbleEnvelope};
    red2 = {eng::Shape::RoundRect, eng::Color::White(),         eng::Color::Clear(), 0.9f, "",
            eng::Color::Clear(),   ui::pictures::kSmallEnvelope};
    myRenderer = Create<eng::Sprite>("Overlay", eng::Shape::Circle, eng::Vec2{kTileSize, kTileSize});
    myRenderer->order = 3;
    myRenderer->outlineWidth = 0.06f;
    markText_ = myRenderer->Create<eng::Label>("Text", "", 0.34f);
    markText_->bold = true;
    myRenderer->SetActive(false);
}

void ColorTile::SetDefule() {
    myRenderer->SetActive(false);
    isRed = false;
    isRed2 = false;
    isGroup = false;
}

// Writes every field of the look, since the overlay may still carry the other mark's shape, text
// or picture: SetDefule only hides it.
void ColorTile::ShowMark(const MarkLook& look) {
    myRenderer->shape = look.shape;
    myRenderer->color = look.color;
    myRenderer->outline = look.outline;
    // The look's size is a share of the tile: 0.96 for the bubble, 0.9 for the cash mark.
    myRenderer->size = {kTileSize * look.size, kTileSize * look.size};
    markText_->text = look.text;
    markText_->color = look.textColor;
    myRenderer->picture = look.picture;
    myRenderer->SetActive(true);
}

void ColorTile::ShowRed() {
    ShowMark(red);
    isRed = true;
}

void ColorTile::ShowRed2() {
    ShowMark(red2);
    isRed2 = true;
}

}  // namespace board
