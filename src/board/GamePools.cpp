/*
 * Holds the pools a level's tiles, bursts and flying icons come from, and finds the right pool for
 * a block type. The constructor says how a piece of each kind is made. Start fills the two
 * colour-ordered lists and starts the pools, so it must run before a tile or burst is asked for
 * and before ResetAll. Coloured tiles are taken through FromColor, whichever GetTileEntity variant
 * asks, and PlayParticles takes the burst that matches a tile's colour.
 */
#include "board/GamePools.h"

#include "board/ColorTile.h"
#include "board/FlyRed.h"
#include "board/Level.h"
#include "board/ParticleBurst.h"
#include "board/ScoreText.h"
#include "board/TileLook.h"
#include "engine/Random.h"
#include "ui/Pictures.h"

namespace board {
namespace {

// Enough of each colour for a full board of three colours without growing during play.
constexpr int kTilesPerColor = 40;
// Passed as the pool size for each of the six burst colours; kTilesPerColor does the same for
// tiles.
constexpr int kBurstsPerColor = 12;

// Returns a factory that makes one new tile per call. Type and sink are captured by value because
// the factory outlives this call. Each tile gets its own copy of the sink, so all of them report
// their triggers to the same place.
ObjectPool::Template TileTemplate(BlockType type, TileEntity::TriggerSink sink) {
    return [type, sink] {
        auto t = std::make_shared<ColorTile>(type);
        t->triggerSink = sink;
        return std::static_pointer_cast<eng::Node>(t);
    };
}

ObjectPool::Template BurstTemplate(eng::Color color, int pieces, float radius, float size) {
    return [=] {
        return std::static_pointer_cast<eng::Node>(
            std::make_shared<ParticleBurst>(color, pieces, radius, size));
    };
}

// The burst shown where a tile of that colour is destroyed.
constexpr int kColourBurstPieces = 8;

// Takes the colour from the tile's own look, so a changed body colour carries over to its burst.
ObjectPool::Template ColourBurstTemplate(BlockType type) {
    return BurstTemplate(LookOf(type).body, kColourBurstPieces, 0.9f, 0.22f);
}

// The lambda keeps the two pointers, not the text, so name and picture must stay valid as long as
// the pool can make icons. String literals do.
ObjectPool::Template IconTemplate(const char* name, const char* picture) {
    return [=] {
        auto icon =
            std::make_shared<eng::Sprite>(name, eng::Shape::Circle, eng::Vec2{76, 76}, eng::Color::White());
        icon->picture = picture;
        return std::static_pointer_cast<eng::Node>(icon);
    };
}

}  // namespace

GamePools::GamePools(GamePoolParents p, eng::Random& random, TileEntity::TriggerSink sink)
    : block1Pool("block1Pool", TileTemplate(BlockType::Block1, sink), kTilesPerColor, p.tiles),
      block2Pool("block2Pool", TileTemplate(BlockType::Block2, sink), kTilesPerColor, p.tiles),
      block3Pool("block3Pool", TileTemplate(BlockType::Block3, sink), kTilesPerColor, p.tiles),
      block4Pool("block4Pool", TileTemplate(BlockType::Block4, sink), kTilesPerColor, p.tiles),
      block5Pool("block5Pool", TileTemplate(BlockType::Block5, sink), kTilesPerColor, p.tiles),
      block6Pool("block6Pool", TileTemplate(BlockType::Block6, sink), kTilesPerColor, p.tiles),
      emptyTilePool("emptyTilePool", TileTemplate(BlockType::Empty, sink), 10, p.tiles),
      block1ParticlesPool("block1ParticlesPool", ColourBurstTemplate(BlockType::Block1), kBurstsPerColor,
                          p.effects),
      block2ParticlesPool("block2ParticlesPool", ColourBurstTemplate(BlockType::Block2), kBurstsPerColor,
                          p.effects),
      block3ParticlesPool("block3ParticlesPool", ColourBurstTemplate(BlockType::Block3), kBurstsPerColor,
                          p.effects),
      block4ParticlesPool("block4ParticlesPool", ColourBurstTemplate(BlockType::Block4), kBurstsPerColor,
                          p.effects),
      block5ParticlesPool("block5ParticlesPool", ColourBurstTemplate(BlockType::Block5), kBurstsPerColor,
                          p.effects),
      block6ParticlesPool("block6ParticlesPool", ColourBurstTemplate(BlockType::Block6), kBurstsPerColor,
                          p.effects),
      BoomPool("BoomPool", BurstTemplate(eng::Color::Hex(0xff9a2e), 14, 2.2f, 0.45f), 2, p.effects),
      RedPool(
          "RedPool", [] { return std::static_pointer_cast<eng::Node>(std::make_shared<FlyRed>(false)); }, 4,
          p.icons),
      PigPool(
          "PigPool", [] { return std::static_pointer_cast<eng::Node>(std::make_shared<FlyRed>(true)); }, 4,
          p.icons),
      RmbPool("RmbPool", IconTemplate("Rmb", ui::pictures::kCoin), 4, p.icons),
      random_(random) {
    // Pooled pieces are made by the templates, not by Create: say here which of them only
    // move and draw, so the frame's walk can skip them (a class with an Update is left out).
    eng::Node::NotePlainUpdate<ColorTile>();
    eng::Node::NotePlainUpdate<ParticleBurst>();
    eng::Node::NotePlainUpdate<FlyRed>();
    eng::Node::NotePlainUpdate<ScoreText>();
}

void GamePools::Start() {
    // Both lists are indexed by ColorIndex, so their order must follow it. Two entries swapped in
    // one list would give a tile the burst of another colour.
    blockPools = {&block1Pool, &block2Pool, &block3Pool, &block4Pool, &block5Pool, &block6Pool};
    particlePools_ = {&block1ParticlesPool, &block2ParticlesPool, &block3ParticlesPool,
                      &block4ParticlesPool, &block5ParticlesPool, &block6ParticlesPool};
    for (auto* pool : blockPools) pool->Start();
    for (auto* pool : particlePools_) pool->Start();
    for (auto* pool : {&emptyTilePool, &BoomPool, &RedPool, &PigPool, &RmbPool}) pool->Start();
}

// Covers the same pools as Start: the two lists and the five named here. A new pool outside the
// lists has to be added to both methods.
void GamePools::ResetAll() {
    for (auto* pool : blockPools) pool->Reset();
    for (auto* pool : particlePools_) pool->Reset();
    for (auto* pool : {&emptyTilePool, &BoomPool, &RedPool, &PigPool, &RmbPool}) pool->Reset();
}

// An index outside the list gives null, so callers must be ready for no tile.
ColorTile* GamePools::FromColor(int colorIndex) {
    if (colorIndex < 0 || colorIndex >= static_cast<int>(blockPools.size())) return nullptr;
    return blockPools[colorIndex]->Get<ColorTile>().get();
}

// Makes the tile for one cell of the level. For RandomBlock it also spends from randomCan, the
// caller's list of colour and remaining count, so the same list must be passed for the whole fill.
// Null means the type has no tile here or the budgets have run out.
ColorTile* GamePools::GetTileEntity(std::vector<ColorBudget>& randomCan, const BlockTile& tile) {
    if (IsColor(tile.type)) return FromColor(ColorIndex(tile.type));
    if (tile.type == BlockType::RandomBlock) {
        if (randomCan.empty()) return nullptr;
        // Picks an entry by its place in the list, not weighted by its count: with {0, 5} and {2,
        // 1} left, both colours are equally likely.
        int r = random_.Range(0, static_cast<int>(randomCan.size()));
        // Read before the erase below, which may shift another colour into place r. With {0, 2}
        // and {3, 1}, r = 1 takes a tile of colour 3, its count falls to 0 and only {0, 2}
        // remains.
        ColorTile* t = FromColor(randomCan[r].first);
        // A budget is spent even when it started at zero or below: its colour is placed once.
        if (--randomCan[r].second <= 0) randomCan.erase(randomCan.begin() + r);
        return t;
    }
    if (tile.type == BlockType::Empty) return emptyTilePool.Get<ColorTile>().get();
    return nullptr;
}

ColorTile* GamePools::GetTileEntity2(const std::vector<int32_t>& list) {
    if (list.empty()) return nullptr;
    return FromColor(random_.Range(0, static_cast<int>(list.size())));
}

// Uses no budget. RandomBlock draws an index from 0 to 3, so it gives Block1 to Block4; Block5 and
// Block6 come only when named. Empty gives null here, unlike in GetTileEntity.
ColorTile* GamePools::GetTileEntity3(BlockType type) {
    if (IsColor(type)) return FromColor(ColorIndex(type));
    if (type == BlockType::RandomBlock) return FromColor(random_.Range(0, 4));
    return nullptr;
}

void GamePools::PlayParticles(const TileEntity& tile, bool effects) {
    if (effects) {
        if (auto* burst = GetParticles(tile)) {
            // Goes through world positions because tiles and bursts are given separate parents, so
            // the tile's local position need not fit the burst.
            burst->SetWorldPosition(tile.WorldPosition());
            burst->Play();
        }
    } else if (const Block* b = tile.AsBlock(); b && IsColor(b->type)) {
        // Runs for the same tiles that would have had a burst, with the piece count the colour
        // templates use. Both read kColourBurstPieces, so they change together.
        ParticleBurst::PassUnseen(random_, kColourBurstPieces);
    }
}

// Takes a burst from the pool on each call, so call it only when the burst will be played. The
// colour test has to come first: the list is indexed without a range check, and an Empty tile has
// no entry in it.
ParticleBurst* GamePools::GetParticles(const TileEntity& tile) {
    const Block* b = tile.AsBlock();
    if (!b || !IsColor(b->type)) return nullptr;
    return particlePools_[ColorIndex(b->type)]->Get<ParticleBurst>().get();
}

}  // namespace board
