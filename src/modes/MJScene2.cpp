#include "modes/MJScene2.h"

#include <algorithm>

#include "board/Block.h"
#include "board/ColorTile.h"
#include "board/ParticleBurst.h"
#include "board/TileDrop.h"
#include "board/TileEntity.h"
#include "board/TileLook.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "modes/MajiaUI.h"
#include "platform/PrefsStore.h"
#include "player/MyGameInfo.h"
#include "ui/GuideView.h"
#include "ui/PuzzleMatchManager.h"
#include "util/Format.h"

namespace modes {
namespace {

using board::BlockType;
using board::TileEntity;
using core::Eng;

platform::PrefsStore& Prefs() {
    return core::World::Current().Prefs();
}
player::MyGameInfo& Info() {
    return player::MyGameInfo::instance();
}

BlockType TypeOf(const TileEntity* t) {
    const board::Block* b = t ? t->AsBlock() : nullptr;
    return b ? b->type : BlockType::Empty;
}

}  // namespace

REDTILE_SCENE("MJScene2", MJScene2);

MJScene2::MJScene2() : ui::BaseScene("MJScene2") {
    boardRoot_ = worldRoot->Create<eng::Node>("Board");
    tilesRoot_ = boardRoot_->Create<eng::Node>("Tiles");
    effectsRoot_ = boardRoot_->Create<eng::Node>("Effects");
    effectsRoot_->order = 100;
    // Over the boards, under the display: the guide darkens the boards with it while a caption
    // explains the mode, and its spotlight then shows the goal picture undimmed.
    guidePanel_ =
        canvas->Create<eng::Sprite>("guidePanel", eng::Shape::Rect, eng::Vec2{}, eng::Color::Black(0.55f));
    guidePanel_->stretch = true;
    guidePanel_->order = -20;
    guidePanel_->visible = false;
    iconCanvas_ = canvas->Create<eng::Node>("IconCanvas");
    iconCanvas_->stretch = true;
    iconCanvas_->order = -5;

    // Once per player: the game got past its loading into a playing scene.
    host::UmengDisMgr::Instance().CountOnPeoples("FirstEnterLoadingsuccess");
    if (auto config = board::GameConfiguration::Load("game_configuration"))
        gameConfig = std::move(*config);
    else
        eng::log::Warn("MJScene2: game_configuration did not load");
    levelConfigCount = 5;
}

MJScene2::~MJScene2() = default;

void MJScene2::EnsurePools() {
    if (gamePools) return;
    gamePools = std::make_unique<board::GamePools>(
        board::GamePoolParents{tilesRoot_.get(), effectsRoot_.get(), iconCanvas_.get()}, Eng().random,
        [this](TileEntity& t, const std::string& trig) { RecordTrigger(t, trig); });
    gamePools->Start();
}

void MJScene2::Start() {
    ui::BaseScene::Start();
    EnsurePools();
    majiaUI = canvas->Add(std::make_shared<MajiaUI>());
    majiaUI->stretch = true;
    majiaUI->btnWD->onClick.Add([this] { OnWD(); });
    majiaUI->btnWaiwei->onClick.Add([this] { OnClickWaiwei(); });
    // The corner button every scene carries is this scene's settings button.
    settingsButton->onClick.RemoveAll();
    settingsButton->onClick.Add([this] { OnSettingsButtonPressed(); });
    ui::PuzzleMatchManager::instance().RegisterScene(*this);
    NextLevel();
}

// ---- level flow ------------------------------------------------------------------------------

int MJScene2::LevelNumber() const {
    return Prefs().GetInt(kLevelKey, 1);
}

void MJScene2::NextLevel() {
    // (Resources are shared and reference-counted here: nothing to release between levels.)
    SetLevelConfig();
    PlayLevel(std::move(level));
}

void MJScene2::PlayLevel(board::Level record) {
    level = std::move(record);
    ResetLevelData();
    UpTiles();
    StartGame();
}

void MJScene2::SetLevelConfig() {
    int L = LevelNumber();
    // The counter wraps after the last level; anything else out of range reads as level 1 too.
    if (L > levelConfigCount || L < 1) {
        Prefs().SetInt(kLevelKey, 1);
        L = 1;
    }
    const std::string path = util::Format("Levels11/{0}", L);
    if (auto loaded = board::Level::Load(path))
        level = std::move(*loaded);
    else
        eng::log::Error("MJScene2: {} did not load; the boards keep the last layout", path);
    host::AdControl::Instance().MySendEvent(std::to_string(L), 1, 0);
}

void MJScene2::ResetLevelData() {
    StopAll();
    gameStarted = false;
    winning_ = false;
    const int L = LevelNumber();
    // The first level's countdown waits for the guide, which starts it when it ends.
    majiaUI->SetLevel(L);
    if (L == 1 && Info().isMajiaGuide() == 0)
        majiaUI->ShowReady(kCountdown);
    else
        majiaUI->Show(kCountdown, L);

    EnsurePools();
    gamePools->ResetAll();
    tileEntities.Reset(width, height);
    tileEntities2.Reset(width, height);
    tilePositions.clear();
    tilePositions2.clear();
    pitchTile = nullptr;

    // The record holds the figure board in its first `height` rows and the palette below.
    const int cells = width * height;
    if (static_cast<int>(level.tiles.size()) < 2 * cells)
        eng::log::Error("MJScene2: the level has {} cells, the two boards need {}; the rest stay empty",
                        level.tiles.size(), 2 * cells);
    std::vector<board::ColorBudget> noBudget;
    blockWidth = blockHeight = board::kTileSize;
    auto fill = [&](board::TileGrid& grid, int first) {
        for (int i = 0; i < cells; ++i) {
            const size_t at = static_cast<size_t>(first + i);
            board::BlockTile cell;
            cell.type = at < level.tiles.size() ? level.tiles[at].type : BlockType::Empty;
            TileEntity* t = gamePools->GetTileEntity(noBudget, cell);
            if (!t) {
                // A random or special cell has no place in a swap level: it stays background.
                cell.type = BlockType::Empty;
                t = gamePools->GetTileEntity(noBudget, cell);
            }
            t->Spawn();
            blockWidth = blockHeight = t->size.x * t->scale.x;
            t->order = i / width + 10;  // lower rows are drawn over higher ones
            grid.Place(i, t);
        }
    };
    fill(tileEntities, 0);
    fill(tileEntities2, cells);

    SizeCamera();
    const float W = (blockWidth + horizontalSpacing) * (width - 1);
    const float H = (blockHeight + verticalSpacing) * (height - 1);
    // The palette sits one board and the gap below the figure.
    const float paletteDrop = H + blockHeight + boardGap;
    auto place = [&](board::TileGrid& grid, std::vector<eng::Vec2>& positions, float drop) {
        for (int i = 0; i < cells; ++i) {
            const int x = i % width, y = i / width;
            const eng::Vec2 p{(blockWidth + horizontalSpacing) * x - W / 2,
                              -(blockHeight + verticalSpacing) * y + H / 2 + levelLocation.y - drop};
            positions.push_back(p);
            if (auto* t = grid[i]) {
                t->position = p;
                if (auto* c = dynamic_cast<board::ColorTile*>(t)) c->SetDefule();
            }
        }
    };
    place(tileEntities, tilePositions, 0);
    place(tileEntities2, tilePositions2, paletteDrop);
}

// Both boards and the gap between fill the band the display leaves free, and stay inside the
// screen's width. (The classic board fills the width instead; two boards stacked would not fit
// under the display that way on a 9:16 screen.)
void MJScene2::SizeCamera() {
    const auto screen = Screen();
    const float aspect = screen.width > 0 ? float(screen.height) / float(screen.width) : 16.f / 9.f;
    const float canvasHeight = 1080.f * aspect;
    const float boardWidth = (blockWidth + horizontalSpacing) * (width - 1) + blockWidth;
    const float boardHeight = (blockHeight + verticalSpacing) * (height - 1) + blockHeight;
    const float pair = 2 * boardHeight + boardGap;
    const float free =
        std::max(0.3f, (canvasHeight - MajiaUI::kTopBand - MajiaUI::kBottomBand) / canvasHeight);
    // Half a tile of margin on either side at least.
    const float worldHeight = std::max(pair / free, (boardWidth + blockWidth) * aspect);
    camera.position = {0, 0};
    camera.orthographicSize = worldHeight * 0.5f;
    const float unitsPerCanvas = worldHeight / canvasHeight;
    const float freeTop = worldHeight / 2 - MajiaUI::kTopBand * unitsPerCanvas;
    const float freeBottom = -worldHeight / 2 + MajiaUI::kBottomBand * unitsPerCanvas;
    const float pairCentre = (freeTop + freeBottom) / 2;
    levelLocation.y = pairCentre + (boardHeight + boardGap) / 2;
}

// The boards stay where they were laid out; the camera moves instead, so the pair shows where
// this screen's layout would have put it (tiles on their way keep their paths).
void MJScene2::OnScreenChanged() {
    if (tilePositions.empty()) return;
    const float laidOut = levelLocation.y;
    SizeCamera();
    camera.position.y = laidOut - levelLocation.y;
    levelLocation.y = laidOut;
}

void MJScene2::UpTiles() {
    board::LiftTiles(tileEntities, tilePositions);
}

void MJScene2::StartGame() {
    FallDown();
    gameStarted = true;
    if (Info().isMajiaGuide() == 0) {
        Level1Guide();
        Info().SetisMajiaGuide(1);
    }
}

void MJScene2::FallDown() {
    StartSequence(FallDownAsync(), "FallDown");
}

eng::Task MJScene2::FallDownAsync() {
    gameMoveinge = true;
    const double rowDelay =
        board::DropTilesIn(tileEntities, tilePositions, width, height, blockFallSpeed, Eng().random);
    co_await eng::Wait(rowDelay);
    gameMoveinge = false;
}

// ---- taps ------------------------------------------------------------------------------------

void MJScene2::Update(double dt) {
    ui::BaseScene::Update(dt);
    if (!gameStarted || gameMoveinge || !currentPopups.empty()) return;
    HandleInput();
}

void MJScene2::HandleInput() {
    auto& input = Eng().input;
    if (!input.GetMouseButtonDown()) return;
    // The guide's spotlight darkens the boards but leaves their taps to them.
    // A press on the display's own buttons is theirs.
    eng::Node* hit = HitTestUI(input.MousePosition());
    if (hit && !ui::GuideView::IsSpotlight(hit)) return;
    auto* tile = dynamic_cast<TileEntity*>(HitTestWorld(input.MousePosition(), "Block"));
    if (tile) {
        OnClickTile(tile);
        if (isGuide) NextStep();
    } else if (isGuide && isClickGoon) {
        NextStep();
    }
}

void MJScene2::OnClickTile(TileEntity* tile) {
    const BlockType type = TypeOf(tile);
    if (type == BlockType::Empty) return;
    if (tileEntities.IndexOf(tile) >= 0) {
        if (pitchTile && pitchTile != tile) pitchTile->SetTrigger("Reset");
        pitchTile = tile;
        tile->SetTrigger("SuggestedMatch");
        return;
    }
    if (!pitchTile || tileEntities2.IndexOf(tile) < 0) return;
    const BlockType figureType = TypeOf(pitchTile);
    if (figureType == type) return;
    TileEntity* figure = ChangeTile(pitchTile, type);
    TileEntity* palette = ChangeTile2(tile, figureType);
    if (figure) figure->SetTrigger("NoMatches");
    if (palette) palette->SetTrigger("NoMatches");
    pitchTile = nullptr;
    CheckEnd();
}

TileEntity* MJScene2::ChangeTile(TileEntity* tileobj, BlockType type) {
    return Replace(tileEntities, tilePositions, tileobj, type);
}

TileEntity* MJScene2::ChangeTile2(TileEntity* tileobj, BlockType type) {
    return Replace(tileEntities2, tilePositions2, tileobj, type);
}

TileEntity* MJScene2::Replace(board::TileGrid& grid, const std::vector<eng::Vec2>& positions, TileEntity* old,
                              BlockType type) {
    const int cell = grid.IndexOf(old);
    if (cell < 0) return nullptr;
    TileEntity* fresh = gamePools->GetTileEntity3(type);
    if (!fresh) {
        eng::log::Error("MJScene2: no tile of type {} to swap in", board::NameOf(type));
        return nullptr;
    }
    fresh->Spawn();
    if (auto* c = dynamic_cast<board::ColorTile*>(fresh)) c->SetDefule();
    grid.Place(cell, fresh);
    fresh->position = positions[cell];
    fresh->visible = true;
    fresh->opacity = 1;
    fresh->order = old->order;
    if (old->pool) old->pool->ReturnObject(*old);
    return fresh;
}

void MJScene2::CheckEnd() {
    for (auto* t : tileEntities) {
        const BlockType type = TypeOf(t);
        if (type != BlockType::Empty && type != level.goalType) return;
    }
    StartSequence(OpenWin2(2), "OpenWin2");
}

eng::Task MJScene2::OpenWin2(float inv) {
    // The won level takes no more taps, and its countdown can no longer run out.
    winning_ = true;
    gameStarted = false;
    majiaUI->StopCountdown();
    for (auto* t : tileEntities)
        if (t) t->SetTrigger("SuggestedMatch");
    co_await eng::Wait(inv);
    for (board::TileGrid* grid : {&tileEntities, &tileEntities2}) {
        for (int i = 0; i < static_cast<int>(grid->size()); ++i) {
            TileEntity* t = (*grid)[i];
            if (!t) continue;
            if (grid == &tileEntities) t->SetTrigger("Reset");
            grid->Clear(i);
            DestroyTile(*t);
        }
    }
    Prefs().SetInt(kLevelKey, LevelNumber() + 1);
    majiaUI->ShowWin();
    co_await eng::Wait(1);
    co_await eng::EndOfFrame();
    NextLevel();
}

// Burst and recycle, with no sound and no score: the swap mode counts no removed tiles.
void MJScene2::DestroyTile(TileEntity& tile) {
    if (auto* burst = gamePools->GetParticles(tile)) {
        burst->SetWorldPosition(tile.WorldPosition());
        burst->Play();
    }
    tile.Explode();
    if (tile.pool) tile.pool->ReturnObject(tile);
}

// ---- replay and revive -----------------------------------------------------------------------

void MJScene2::ReStartGame() {
    auto& info = Info();
    info.SetReStartGameTimes(info.ReStartGameTimes() + 1);
    info.SetIsFailding(1);
    info.SetGameScore(0);
    Prefs().SetInt(kLevelKey, 1);
    NextLevel();
}

void MJScene2::ResurgenceGame() {
    majiaUI->Show(kCountdown, LevelNumber());
}

// ---- buttons ---------------------------------------------------------------------------------

void MJScene2::OnClickWaiwei() {
    ShowText(kNotOpen);
}

void MJScene2::OnWD() {
    if (!OpenPopup("Popups/WithdrawPopup")) ShowText("提现暂未开放");
}

void MJScene2::OnSettingsButtonPressed() {
    OpenPopup("Popups/SettingPopup");
}

// ---- runner ----------------------------------------------------------------------------------

std::optional<eng::Vec2> MJScene2::CellOnScreen(const std::string& board, int x, int y) const {
    if (x < 0 || x >= width || y < 0 || y >= height) return std::nullopt;
    const auto& positions = board == "palette" ? tilePositions2 : tilePositions;
    const size_t cell = static_cast<size_t>(x + y * width);
    if (cell >= positions.size()) return std::nullopt;
    return camera.WorldToScreen(positions[cell]);
}

void MJScene2::RecordTrigger(TileEntity& tile, const std::string& trigger) {
    if (triggers_.Full()) return;
    if (int i = tileEntities.IndexOf(&tile); i >= 0)
        triggers_.Record(i, trigger, "figure");
    else if (int j = tileEntities2.IndexOf(&tile); j >= 0)
        triggers_.Record(j, trigger, "palette");
    else
        triggers_.Record(-1, trigger);
}

}  // namespace modes
