/*
 * Runs a tap-to-remove tile board, from building the level to settling after each removal.
 * PlayLevel lays the cells out from pooled tiles, lifts them and drops them in, and a timer then
 * opens the board to input. Update passes a press on to a removal sequence that scores the group,
 * takes its tiles off one at a time and finally applies gravity. Grid, cell positions and pools
 * are shared by all these steps, and the waits between them let several removals overlap, so a
 * tile's cell has to be looked up again after every wait.
 */
#include "board/GameScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "board/ColorTile.h"
#include "board/GameUi.h"
#include "board/ParticleBurst.h"
#include "board/ScoreText.h"
#include "board/TileDrop.h"
#include "board/TileLook.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "player/MyGameInfo.h"
#include "ui/GuideView.h"
#include "util/Saturate.h"

namespace board {
namespace {

using core::Eng;

// Points of one tile are capped, whatever the table says.
constexpr int32_t kMaxTileScore = 100;

}  // namespace

REDTILE_SCENE("GameScene", GameScene);

GameScene::GameScene() : ui::BaseScene("GameScene") {}

GameScene::~GameScene() = default;

// Does nothing once the pools exist, so both Start and ResetLevelData can call it. The tiles'
// trigger callback captures this scene, so the pools must not outlive it.
void GameScene::EnsurePools() {
    if (gamePools) return;
    gamePools = std::make_unique<GamePools>(
        layers_.PoolParents(), Eng().random,
        [this](TileEntity& t, const std::string& trig) { RecordTrigger(t, trig); });
    gamePools->Start();
    auto text = [] { return std::static_pointer_cast<eng::Node>(std::make_shared<ScoreText>()); };
    scoreTextPool = std::make_unique<ObjectPool>("scoreTextPool", text, 20, layers_.textCanvas.get());
    showTextPool = std::make_unique<ObjectPool>("showTextPool", text, 4, layers_.textCanvas.get());
    scoreTextPool->Start();
    showTextPool->Start();
}

// ---- scene -----------------------------------------------------------------------------------

bool GameScene::LoadSceneData() {
    auto config = GameConfiguration::Load("game_configuration");
    if (!config) return false;
    gameConfig = std::move(*config);
    auto table = economy::LoadScoreConfig();
    if (!table) return false;
    listScore = std::move(*table);
    return true;
}

// The pools and props are set up before the data is loaded, so a failed load still leaves them
// usable. The level flow starts only when both the configuration and the score table are in.
void GameScene::Start() {
    ui::BaseScene::Start();
    EnsurePools();
    props_.SetUp();
    if (!LoadSceneData()) {
        eng::log::Error(
            "GameScene: the configuration or the score table did not load; the board stays empty");
        return;
    }
    StartLevelFlow();
}

// The order matters: the budgets must be ready before ResetLevelData, whose CreateBlock calls
// spend them, and the tiles must have their final positions before UpTiles lifts them.
void GameScene::PlayLevel(Level lvl, std::vector<int32_t> colors) {
    level = std::move(lvl);
    colorNums = std::move(colors);
    randomHave.clear();
    // A sixth colour gets no budget: RandomBlock cells never draw it.
    int budgets = std::min<int>(static_cast<int>(colorNums.size()), 5);
    // What a colour has left for RandomBlock cells is its total minus the cells the level already
    // fixes to it: a total of 20 with 12 fixed blocks leaves a budget of 8.
    for (int i = 0; i < budgets; ++i) randomHave.emplace_back(i, colorNums[i] - level.BlockCount(i));
    ResetLevelData();
    UpTiles();
    StartGame();
}

void GameScene::StartGame() {
    FallDown();
    StartSequence(OpenBoardAfter(1.5), "OpenBoard");
    if (gameUi) gameUi->CheckPopup();
}

// gameStarted keeps Update from handling input until this wait ends. ResetLevelData stops pending
// sequences, so a wait left from the previous level can't open the next board early.
eng::Task GameScene::OpenBoardAfter(double seconds) {
    co_await eng::Wait(seconds);
    gameStarted = true;
}

void GameScene::Update(double dt) {
    ui::BaseScene::Update(dt);
    if (!gameStarted || gameFinished || gameMoveinge) return;
    // With a prop, the prop's own panel is the one open popup.
    size_t popups = currentPopups.size();
    // Two or more popups block the board in every case; a single one blocks it unless a prop is
    // being applied. The idle and end-check timers stand still along with the input.
    if (popups >= 2 || (popups == 1 && !props_.isProping)) return;
    HandleInput();
    UpdateTimers(dt);
}

void GameScene::UpdateTimers(double dt) {
    LevelTimers(dt);
}

// No board is offered to the cursor until ResetLevelData has filled the cell positions, because
// KeyCellOnScreen reads them.
std::vector<ui::CursorBoards::Grid> GameScene::KeyBoards() const {
    if (tilePositions.size() < size_t(width * height)) return {};
    return {{"", width, height}};
}

std::optional<eng::Vec2> GameScene::KeyCellOnScreen(const std::string& board, int x, int y) const {
    if (!board.empty() || !IsValidTileEntity(x, y) || tilePositions.size() < size_t(width * height))
        return std::nullopt;
    return camera.WorldToScreen(tilePositions[size_t(x + y * width)]);
}

void GameScene::HandleInput() {
    auto& input = Eng().input;
    if (!input.GetMouseButtonDown()) return;
    // Any press restarts the idle time and clears the hint, even one that lands on no tile.
    accTime = 0;
    props_.ClearHint();
    // The tutorial's spotlight darkens the board but leaves its taps to it.
    eng::Node* hit = HitTestUI(input.MousePosition());
    // The board is tested only when the UI is not hit or the hit is the spotlight. Any other UI
    // node stays in hit, fails the cast to a tile below and so swallows the press.
    if (!hit || ui::GuideView::IsSpotlight(hit)) hit = HitTestWorld(input.MousePosition(), "Block");
    auto* tile = dynamic_cast<TileEntity*>(hit);
    if (!tile) return;
    if (props_.isProping) {
        OnPropTarget(*tile);
        return;
    }
    // A tile already claimed by a running removal starts no second one, but the tap still moves
    // the tutorial on.
    if (!tile->isRemoveing) StartSequence(DestroyBlockAsync(tile), "DestroyBlockAsync");
    if (isGuide) AdvanceGuide();
}

// ---- building the board ----------------------------------------------------------------------

TileEntity* GameScene::CreateBlock(const BlockTile& tile) {
    TileEntity* t = gamePools->GetTileEntity(randomHave, tile);
    if (t) t->Spawn();
    return t;
}

void GameScene::ResetLevelData() {
    // Sequences stop before the pools are reset, because a suspended removal holds raw tile
    // pointers and would resume on tiles that have been recycled for the new board.
    StopAll();
    gameStarted = false;
    gameFinished = false;
    levelScore = 0;
    // A prop being chosen, the hint and the reshuffle offer belong to the level that ends here.
    props_.LevelReset();
    redTiles_.StopAll();
    if (guide_.Running()) guide_.EndGuide();
    EnsurePools();
    gamePools->ResetAll();
    scoreTextPool->Reset();
    showTextPool->Reset();
    tileEntities.Reset(width, height);
    tilePositions.clear();

    const int cells = width * height;
    if (static_cast<int>(level.tiles.size()) < cells)
        eng::log::Error("GameScene: the level has {} cells, the board needs {}; the rest stay empty",
                        level.tiles.size(), cells);
    // The default size serves only until the first tile is made; after that an empty cell is
    // spaced by the size of the last tile created.
    blockWidth = blockHeight = kTileSize;
    std::vector<eng::Vec2> provisional;
    provisional.reserve(cells);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t i = x + y * width;
            TileEntity* t = i < level.tiles.size() ? CreateBlock(level.tiles[i]) : nullptr;
            if (t) {
                blockWidth = t->size.x * t->scale.x;
                blockHeight = t->size.x * t->scale.x;
                t->order = y + 10;  // lower rows are drawn over higher ones
            } else if (i < level.tiles.size()) {
                eng::log::Error("GameScene: no board object for cell ({}, {}) of type {}", x, y,
                                NameOf(level.tiles[i].type));
            }
            // First pass: cell (0, 0) sits at the origin and the rows run downwards. Centring has
            // to wait until the tile size is known.
            provisional.push_back(
                {(blockWidth + horizontalSpacing) * x, -(blockHeight + verticalSpacing) * y});
            tileEntities.Place(static_cast<int>(i), t);
        }
    }
    float sx = (blockWidth + horizontalSpacing) * (width - 1);
    float sy = (blockHeight + verticalSpacing) * (height - 1);
    for (int i = 0; i < cells; ++i) {
        // Shifts the grid so that its middle lies at x 0 and y levelLocation.y. With 10 × 10 cells
        // and a step of 1, sx and sy are 9: x runs from -4.5 to 4.5, and y from 3.6 at the top to
        // -5.4 at the bottom with the default -0.9.
        eng::Vec2 p{provisional[i].x - sx / 2, provisional[i].y + sy / 2 + levelLocation.y};
        tilePositions.push_back(p);
        if (auto* t = tileEntities[i]) {
            t->position = p;
            if (auto* c = dynamic_cast<ColorTile*>(t)) c->SetDefule();
        }
    }
    auto screen = Screen();
    float zoom = gameConfig.GetZoomLevel(screen.width, screen.height);
    if (zoom <= 0) {
        eng::log::Warn("GameScene: zoom level {} is not usable; using 1", zoom);
        zoom = 1;
    }
    camera.position = {0, 0};
    camera.KeepHalfWidth(sx * zoom, 0.5f);
}

eng::Vec2 GameScene::WorldToCanvas(eng::Vec2 world) const {
    return canvas->ScreenToCanvas(camera.WorldToScreen(world));
}

// The positions are cell centres, so half a tile is added on every side. Taking the minimum and
// the absolute difference keeps width and height positive whichever way the canvas axes run.
eng::Rect GameScene::BoardCanvasRect() const {
    if (tilePositions.empty()) return {};
    eng::Vec2 lo = tilePositions.front(), hi = tilePositions.front();
    for (auto p : tilePositions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const eng::Vec2 half{blockWidth / 2, blockHeight / 2};
    const eng::Vec2 a = WorldToCanvas(lo - half), b = WorldToCanvas(hi + half);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

std::vector<int> GameScene::GetTileTypes() const {
    std::vector<int> types(colorNums.size());
    for (size_t i = 0; i < types.size(); ++i) types[i] = static_cast<int>(i);
    return types;
}

// Plays the burst and counts the colour before the tile goes back to its pool, since both read the
// live tile. The grid cell is not touched here: the caller must clear it, or it would go on
// pointing at a recycled tile.
void GameScene::DestroyTileEntity(TileEntity& tile, bool playSound, bool isParticles) {
    if (isParticles) gamePools->PlayParticles(tile, Eng().effects);
    if (const Block* block = tile.AsBlock()) {
        if (playSound) Eng().audio.Play("消除方块");
        auto& info = player::MyGameInfo::instance();
        switch (block->type) {
            case BlockType::Block1:
                info.SetRemoveTile1(info.RemoveTile1() + 1);
                break;
            case BlockType::Block2:
                info.SetRemoveTile2(info.RemoveTile2() + 1);
                break;
            case BlockType::Block3:
                info.SetRemoveTile3(info.RemoveTile3() + 1);
                break;
            case BlockType::Block4:
                info.SetRemoveTile4(info.RemoveTile4() + 1);
                break;
            default:
                break;
        }
    }
    tile.Explode();
    if (tile.pool) tile.pool->ReturnObject(tile);
}

// ---- taps and groups -------------------------------------------------------------------------

void GameScene::GetMatches(TileEntity* go, std::vector<TileEntity*>& matchedTiles) {
    const int index = IndexOf(go);
    if (index < 0 || !go->AsBlock()) return;
    Board::CellList group;
    // Tiles already in the list seed the group, so only cells found beyond them are appended.
    // Indices are stored in 8 bits, so the board must not exceed 256 cells; 10 × 10 uses 0 to 99.
    for (auto* t : matchedTiles)
        if (int i = IndexOf(t); i >= 0) group.push_back(static_cast<uint8_t>(i));
    const size_t before = group.size();
    tileEntities.board().GetMatches(index, group);
    for (size_t k = before; k < group.size(); ++k) matchedTiles.push_back(tileEntities[group[k]]);
}

eng::Task GameScene::DestroyBlockAsync(TileEntity* blockToDestroy) {
    std::vector<TileEntity*> list;
    list.reserve(100);
    // A marked tile is removable on its own.
    if (auto* c = dynamic_cast<ColorTile*>(blockToDestroy); c && (c->isRed2 || c->isRed)) list.push_back(c);
    GetMatches(blockToDestroy, list);
    double delay = 0.1;
    // A lone unmarked tile only shows and sounds its refusal. This leaves before checkTime is
    // reset, so such a tap does not postpone the end check.
    if (list.empty()) {
        blockToDestroy->SetTrigger("NoMatches");
        Eng().audio.Play("CubePressError");
        co_return;
    }
    checkTime = 0;

    const int32_t count = static_cast<int32_t>(list.size());
    auto points = [this](size_t i) {
        return i < listScore.size() ? std::min(listScore[i].addScore, kMaxTileScore) : 0;
    };
    if (list.size() > listScore.size())
        eng::log::Warn("GameScene: the score table has {} rows, a group of {} scores 0 beyond them",
                       listScore.size(), list.size());
    // Each tile earns the row of its place in the group: rows of 5, 10 and 15 give a group of
    // three 30 points. A row above 100 counts as 100.
    int32_t sum = 0;
    for (size_t i = 0; i < list.size(); ++i) sum += points(i);
    // The whole group is claimed before the first wait, so a tap on a tile still waiting its turn
    // can't start another removal.
    for (auto* t : list) {
        t->isRemoveing = true;
        t->ShowHighlight(true);
    }
    // The full sum is credited before any tile leaves, so the score does not depend on tiles the
    // loop later skips.
    AddScore(sum, count);

    int removed = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        TileEntity* tile = list[k];
        int cell = IndexOf(tile);
        // Gravity of another removal can bring its claimed tiles into this group; a tile that
        // removal already took off is not recycled a second time.
        if (cell < 0) continue;
        if (auto* c = dynamic_cast<ColorTile*>(tile)) {
            // Both marks are read before they are cleared: a tile can carry both, and
            // clearing for the bubble must not lose the cash envelope.
            const bool bubble = c->isRed, cash = c->isRed2;
            if (bubble || cash) c->SetDefule();
            if (bubble) ClickRedTile();
            if (cash) ClickRedTile2();
        }
        // The position is read first because DestroyTileEntity gives the tile back to its pool.
        eng::Vec2 at = tile->WorldPosition();
        DestroyTileEntity(*tile, true, true);
        ShowScoreText(points(k), at.x, at.y);
        // The first five tiles are followed by 0.1 s each and later ones by 0.01 s, so a group of
        // eight takes about 0.53 s instead of 0.8.
        if (++removed > 5) delay = 0.01;
        // Cleared before the wait, so no other sequence finds the recycled tile in the grid.
        tileEntities.Clear(cell);
        co_await eng::Wait(delay);
    }
    ShowPraise(count);
    co_await ApplyGravityAsync();
}

// Listeners get the points as earned, even when the stored totals were held at the limit.
void GameScene::AddScore(int32_t add, int32_t times) {
    AddToScores(add);
    onScoreAdded.Invoke(add, times);
}

void GameScene::AddToScores(int32_t add) {
    bool clamped = false, levelClamped = false;
    gameState.score = util::SaturatingAdd(gameState.score, add, &clamped);
    levelScore = util::SaturatingAdd(levelScore, add, &levelClamped);
    if (clamped || levelClamped)
        eng::log::Warn("score held at the 32-bit limit instead of overflowing (run {}, level {}, adding {})",
                       gameState.score, levelScore, add);
}

void GameScene::ShowScoreText(int32_t score, float x, float y) {
    if (!Eng().effects) return;  // a look only: with effects off nobody sees it
    auto text = scoreTextPool->Get<ScoreText>();
    eng::Vec2 v = camera.WorldToViewport({x, y});
    eng::Vec2 area = canvas->size;
    // Viewport coordinates run from 0 to 1 and the text is placed from the canvas centre: 0.75 on
    // a canvas 1000 wide gives x = 250.
    text->position = {(v.x - 0.5f) * area.x, (v.y - 0.5f) * area.y};
    text->Play(fmt::format("+{}", score));
}

void GameScene::ShowPraise(int32_t num) {
    if (num > 4) onPraise.Invoke(num);
}

// ---- gravity ---------------------------------------------------------------------------------

void GameScene::ApplyGravity() {
    Board::MoveList moves;
    // The grid is already rearranged when this returns, so m.to finds the tile that moved, not the
    // one that was there before.
    tileEntities.ApplyGravity(Board::kClassicGravity, moves);
    // The logical board is final; the tiles are sent after it, all at once.
    for (const auto& m : moves)
        tileEntities[m.to]->MoveTo(tilePositions[m.to], blockFallSpeed, eng::Ease::InQuad);
}

eng::Task GameScene::ApplyGravityAsync() {
    co_await eng::EndOfFrame();
    ApplyGravity();
}

void GameScene::UpTiles() {
    LiftTiles(tileEntities, tilePositions);
}

void GameScene::FallDown() {
    StartSequence(FallDownAsync(), "FallDown");
}

eng::Task GameScene::FallDownAsync() {
    // Holds off input and timers until the row delay has passed. StartGame's own 1.5 s wait must
    // also be over before the board accepts taps.
    gameMoveinge = true;
    const double rowDelay =
        DropTilesIn(tileEntities, tilePositions, width, height, blockFallSpeed, Eng().random);
    StartSequence(ShowTilesAsTheyEnter(rowDelay + blockFallSpeed + 0.1), "tiles enter");
    co_await eng::Wait(rowDelay);
    gameMoveinge = false;
    if (isShowReset) {
        // Cleared first, so the record entry is offered once per request and not again at the next
        // drop-in.
        isShowReset = false;
        ShowRecordEntry();
    }
}

// The tiles come down from above the screen: each shows once it reaches the board, so none
// passes over the HUD's labels on the way.
eng::Task GameScene::ShowTilesAsTheyEnter(double seconds) {
    // The deadline ends the loop even if some tile never counts as having entered; the pass below
    // then shows whatever is still hidden, so no tile stays invisible.
    const double until = Eng().time.total + seconds;
    while (ShowTilesInBoard(tileEntities, tilePositions, width) && Eng().time.total < until)
        co_await eng::NextFrame();
    for (auto* t : tileEntities)
        if (t && !t->visible) t->visible = true, t->opacity = 1;
}

void GameScene::ShowRecordEntry() {
    if (gameUi) gameUi->OnRecord();
}

// ---- triggers --------------------------------------------------------------------------------

void GameScene::RecordTrigger(TileEntity& tile, const std::string& trigger) {
    // Once the record is full, further triggers are dropped. A tile that is not on the grid is
    // recorded with a negative index.
    if (!triggers_.Full()) triggers_.Record(IndexOf(&tile), trigger);
}

}  // namespace board
