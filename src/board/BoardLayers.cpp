/*
 * Creates the board's nodes under the world root and the canvas, using order values to fix what
 * covers what.
 */
#include "board/BoardLayers.h"

namespace board {

BoardLayers::BoardLayers(eng::Scene& scene) {
    board = scene.worldRoot->Create<eng::Node>("Board");
    tiles = board->Create<eng::Node>("Tiles");
    effects = board->Create<eng::Node>("Effects");
    effects->order = 100;
    textCanvas = scene.canvas->Create<eng::Node>("TextCanvas");
    textCanvas->stretch = true;
    textCanvas->order = -10;  // under the HUD and every popup
    iconCanvas = scene.canvas->Create<eng::Node>("IconCanvas");
    iconCanvas->stretch = true;
    // Above the texts' -10, still below siblings of order 0.
    iconCanvas->order = -5;
}

}  // namespace board
