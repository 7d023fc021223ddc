// How board objects are drawn: each tile colour also has its own symbol, so the colours can
// be told apart without seeing colour. Shared by the tiles, their bursts and the other modes.
// Block1 is red and Block2 yellow: the swap mode's guide names them so ("黄色方块", "红色方块").
#pragma once

#include "board/BoardEnums.h"
#include "engine/Math.h"
#include "engine/Node.h"

namespace board {

struct TileLook {
    eng::Color body;    // the rounded tile
    eng::Color symbol;  // the symbol inside it
    eng::Shape shape;   // the symbol's shape
    float symbolSize;   // fraction of the tile
};

inline TileLook LookOf(BlockType type) {
    switch (type) {
        case BlockType::Block1:
            return {eng::Color::Hex(0xe5484d), eng::Color::Hex(0xffe3e3), eng::Shape::Circle, 0.52f};
        case BlockType::Block2:
            return {eng::Color::Hex(0xf5b82e), eng::Color::Hex(0x7a4a00), eng::Shape::Triangle, 0.56f};
        case BlockType::Block3:
            return {eng::Color::Hex(0x3b82f6), eng::Color::Hex(0xe2edff), eng::Shape::Rect, 0.44f};
        case BlockType::Block4:
            return {eng::Color::Hex(0x3fb950), eng::Color::Hex(0xe4ffe8), eng::Shape::Diamond, 0.6f};
        case BlockType::Block5:
            return {eng::Color::Hex(0x9b5de5), eng::Color::Hex(0xf1e6ff), eng::Shape::Hexagon, 0.56f};
        case BlockType::Block6:
            return {eng::Color::Hex(0x22c1c3), eng::Color::Hex(0x0b4a4b), eng::Shape::Star, 0.62f};
        case BlockType::Empty:
            return {eng::Color::Hex(0x3a2d55, 0.55f), eng::Color::Clear(), eng::Shape::Rect, 0.f};
        default:
            return {eng::Color::Hex(0x808080), eng::Color::Clear(), eng::Shape::Rect, 0.f};
    }
}

// World size of one tile; the board reads it back from the sprite bounds.
inline constexpr float kTileSize = 1.0f;

}  // namespace board
