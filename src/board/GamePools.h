// The board's pools: one per tile colour, one for Empty cells, one burst per colour, the Boom
// explosion and the flying red-envelope, piggy-bank and yuan icons. Owned by the scene that
// plays the board; it hands out the objects a level cell or a prop asks for.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "board/BoardEnums.h"
#include "board/ObjectPool.h"
#include "board/TileEntity.h"

namespace eng {
class Random;
}

namespace board {

struct BlockTile;
class ColorTile;
class ParticleBurst;

// A colour budget for RandomBlock cells: (colour index, remaining count).
using ColorBudget = std::pair<int, int>;

struct GamePoolParents {
    eng::Node* tiles;    // all tiles are siblings, so their drawing order sorts them
    eng::Node* effects;  // bursts and explosions, over the tiles
    eng::Node* icons;    // flying icons, on the canvas
};

class GamePools {
  public:
    GamePools(GamePoolParents parents, eng::Random& random, TileEntity::TriggerSink sink);

    ObjectPool block1Pool, block2Pool, block3Pool, block4Pool, block5Pool, block6Pool;
    std::vector<ObjectPool*> blockPools;  // the six colour pools in colour order
    ObjectPool emptyTilePool;
    ObjectPool block1ParticlesPool, block2ParticlesPool, block3ParticlesPool, block4ParticlesPool,
        block5ParticlesPool, block6ParticlesPool;
    ObjectPool BoomPool;
    ObjectPool RedPool, PigPool, RmbPool;

    // Makes every pool's initial instances and builds blockPools.
    void Start();
    // Returns every active object of every pool.
    void ResetAll();

    // The object for a level cell; RandomBlock draws a colour from the budgets and spends it.
    // Null for a type no pool supplies, or a RandomBlock cell with no budget left.
    ColorTile* GetTileEntity(std::vector<ColorBudget>& randomCan, const BlockTile& tile);
    // A tile of a colour drawn among the first list.size() colours.
    ColorTile* GetTileEntity2(const std::vector<int32_t>& list);
    // A tile of that colour; RandomBlock draws among Block1 .. Block4; other types give null.
    ColorTile* GetTileEntity3(BlockType type);
    // The burst of a coloured tile, or null.
    ParticleBurst* GetParticles(const TileEntity& tile);
    // A coloured tile's burst, played where the tile is. With effects off none is taken from
    // its pool (nobody sees it; no pieces woken, no timer), but the random source moves on as
    // if it had played.
    void PlayParticles(const TileEntity& tile, bool effects);

  private:
    ColorTile* FromColor(int colorIndex);
    std::vector<ObjectPool*> particlePools_;
    eng::Random& random_;
};

}  // namespace board
