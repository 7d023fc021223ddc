#include "board/TileDrop.h"

#include "board/TileEntity.h"
#include "engine/Random.h"

namespace board {

void LiftTiles(const TileGrid& tiles, const std::vector<eng::Vec2>& positions) {
    if (tiles.empty()) return;
    const float y0 = tiles[0] ? tiles[0]->position.y : positions[0].y;
    for (auto* t : tiles) {
        if (!t) continue;
        t->position.y += y0 + 10;
        t->visible = false;
        t->opacity = 0;
    }
}

double DropTilesIn(const TileGrid& tiles, const std::vector<eng::Vec2>& positions, int width, int height,
                   double fallSeconds, eng::Random& random) {
    double rowDelay = 0;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const int d = random.RangeInclusive(0, 4);
            if (TileEntity* t = tiles[x + y * width]) {
                t->visible = true;
                t->opacity = 1;
                t->MoveTo(positions[x + y * width], fallSeconds + rowDelay + d / 100.0, eng::Ease::InQuad);
            }
        }
        rowDelay += 0.05;
    }
    return rowDelay;
}

bool ShowTilesInBoard(const TileGrid& tiles, const std::vector<eng::Vec2>& positions, int width) {
    if (positions.size() <= size_t(width)) return false;
    // A tile shows once its lower edge passes the top row's upper edge: one row pitch above
    // the top row's centre.
    const float pitch = positions[0].y - positions[size_t(width)].y;
    const float showFrom = positions[0].y + pitch;
    bool above = false;
    for (auto* t : tiles) {
        if (!t) continue;
        const bool in = t->position.y <= showFrom;
        // The tile's own picture hides with `visible`, its face with the opacity it passes down;
        // a tile in keeps whatever look it was given meanwhile (a tutorial dims some).
        if (in && !t->visible) t->visible = true, t->opacity = 1;
        if (!in) t->visible = false, t->opacity = 0;
        above |= !in;
    }
    return above;
}

}  // namespace board
