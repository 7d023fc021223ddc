// A board object with a kind: one of the six tile colours, or an Empty cell object.
#pragma once

#include "board/BoardEnums.h"
#include "board/TileEntity.h"

namespace board {

class Block : public TileEntity {
  public:
    explicit Block(BlockType t = BlockType::Block1);
    BlockType type;

    Block* AsBlock() override { return this; }
    const Block* AsBlock() const override { return this; }
};

}  // namespace board
