// A tile of the classic board that can carry one of the two red-envelope marks (bubble and
// cash), shown by an overlay drawn on the tile. Every object placed on the classic board is
// one, Empty cells included.
#pragma once

#include <memory>
#include <string>

#include "board/Block.h"
#include "engine/Node.h"

namespace board {

// What a mark overlay looks like.
struct MarkLook {
    eng::Shape shape = eng::Shape::Circle;
    eng::Color color;
    eng::Color outline;
    float size = 0.9f;
    std::string text;
    eng::Color textColor;
    std::string picture;  // drawn instead of the shape and text when set
};

class ColorTile : public Block {
  public:
    explicit ColorTile(BlockType t = BlockType::Block1);

    MarkLook red;   // bubble red envelope
    MarkLook red2;  // cash red envelope
    bool isRed = false;
    bool isRed2 = false;
    bool isGroup = false;
    std::shared_ptr<eng::Sprite> myRenderer;  // the overlay

    void SetDefule();
    void ShowRed();
    void ShowRed2();

  private:
    void ShowMark(const MarkLook& look);
    std::shared_ptr<eng::Label> markText_;
};

}  // namespace board
