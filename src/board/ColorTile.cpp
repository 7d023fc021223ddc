#include "board/ColorTile.h"

#include "board/TileLook.h"

namespace board {

ColorTile::ColorTile(BlockType t) : Block(t) {
    red = {
        eng::Shape::Circle,       eng::Color::Hex(0xbfe8ff, 0.55f), eng::Color::Hex(0xffffff), 0.92f, "红包",
        eng::Color::Hex(0xd9302c)};
    red2 = {eng::Shape::RoundRect,    eng::Color::Hex(0xd9302c), eng::Color::Hex(0xffd54a), 0.78f, "¥",
            eng::Color::Hex(0xffd54a)};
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

void ColorTile::ShowMark(const MarkLook& look) {
    myRenderer->shape = look.shape;
    myRenderer->color = look.color;
    myRenderer->outline = look.outline;
    myRenderer->size = {kTileSize * look.size, kTileSize * look.size};
    markText_->text = look.text;
    markText_->color = look.textColor;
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
