/*
 * Builds a tile's look from its type: the body colour goes on the tile itself, and a symbol child
 * is added only when symbolSize is above zero.
 */
#include "board/Block.h"

#include "board/TileLook.h"

namespace board {

Block::Block(BlockType t) : type(t) {
    TileLook look = LookOf(t);
    color = look.body;
    if (look.symbolSize > 0) {
        auto symbol = Create<eng::Sprite>("Symbol", look.shape,
                                          eng::Vec2{kTileSize * look.symbolSize, kTileSize * look.symbolSize},
                                          look.symbol);
        symbol->order = 1;
        if (look.shape == eng::Shape::Rect) symbol->rotation = 0;
    }
    name = std::string(NameOf(t));
}

}  // namespace board
