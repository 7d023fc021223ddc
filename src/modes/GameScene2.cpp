/*
 * Runs a match on a board split between the computer and the player, where each tile a side
 * removes costs the other one hit point. A match starts in PlayLevel, which rebuilds the board
 * from pooled tiles, lifts them, drops them in and hands the first turn to the player. A press or
 * AiClick then starts DestroyBlockAsync, which removes a group, applies gravity, refills the board
 * and lets the turn state decide what follows. The flags gameMoveinge, gameDowninge and
 * gameFinished keep a new move from starting during a drop, a removal or a knock-out.
 */
#include "modes/GameScene2.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "board/Block.h"
#include "board/ColorTile.h"
#include "board/ParticleBurst.h"
#include "board/ScoreText.h"
#include "board/TileDrop.h"
#include "board/TileEntity.h"
#include "board/TileLook.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "host/UmengDisMgr.h"
#include "modes/Misslie2D.h"
#include "modes/RemoteSwitch.h"
#include "net/HttpRequester.h"
#include "platform/PrefsStore.h"
#include "player/MyGameInfo.h"
#include "ui/Palette.h"
#include "ui/Transition.h"

namespace modes {
namespace {

using board::BlockType;
using board::Board;
using board::TileEntity;
using core::Eng;

// Where the largest group walk may start for each side.
struct Half {
    // A half-open range of cell indices: first belongs to it, end does not.
    int first, end;
};
Half HalfOf(const Board& b, StateID side) {
    // Cells are numbered row by row from the top, so the computer's half is the range below
    // PlayerHalfStart and the player's is the rest. A state other than PlayerMoving gets the
    // computer's half.
    return side == StateID::PlayerMoving ? Half{b.PlayerHalfStart(), b.Cells()}
                                         : Half{0, b.PlayerHalfStart()};
}

host::UmengDisMgr& Count() {
    return host::UmengDisMgr::Instance();
}

}  // namespace

REDTILE_SCENE("GameScene2", GameScene2);

// ---- scene -----------------------------------------------------------------------------------

GameScene2::GameScene2() : ui::BaseScene("GameScene2") {
    // Each half tinted in its side's colour, under the tiles.
    computerHalf_ = layers_.board->Create<eng::Sprite>("computerHalf", eng::Shape::RoundRect, eng::Vec2{1, 1},
                                                       eng::Color::Hex(0xe8412f, 0.22f));
    playerHalf_ = layers_.board->Create<eng::Sprite>("playerHalf", eng::Shape::RoundRect, eng::Vec2{1, 1},
                                                     eng::Color::Hex(0x3f8cff, 0.22f));
    computerHalf_->order = playerHalf_->order = -1;
    computerHalf_->cornerRadius = playerHalf_->cornerRadius = 0.04f;
    gameUi = canvas->Add(std::make_shared<SceneUI>());
}

GameScene2::~GameScene2() = default;

void GameScene2::EnsurePools() {
    // Start and ResetLevelData both call this, so a second call must keep the pools whose tiles
    // are in use.
    if (gamePools) return;
    gamePools = std::make_unique<board::GamePools>(layers_.PoolParents(), Eng().random,
                                                   [this](TileEntity& t, const std::string& trig) {
                                                       if (!triggers_.Full())
                                                           triggers_.Record(IndexOf(&t), trig);
                                                   });
    gamePools->Start();
    auto text = [] { return std::static_pointer_cast<eng::Node>(std::make_shared<board::ScoreText>()); };
    scoreTextPool = std::make_unique<board::ObjectPool>("scoreTextPool", text, 20, layers_.textCanvas.get());
    scoreTextPool->Start();
}

void GameScene2::Start() {
    ui::BaseScene::Start();
    EnsurePools();
    InitFsm();
    // When the configuration does not load, gameConfig keeps the values it had.
    if (auto config = board::GameConfiguration::Load("game_configuration")) gameConfig = std::move(*config);
    auto record = board::Level::Load(fmt::format("Levels/{}", kLevelRecord));
    if (!record) {
        eng::log::Error("GameScene2: the level record Levels/{} did not load; the board stays empty",
                        kLevelRecord);
        return;
    }
    PlayLevel(std::move(*record));
}

void GameScene2::PlayLevel(board::Level record) {
    // The record arrives by value, which lets NextLevel pass level itself: the copy is moved back
    // into the member it came from.
    level = std::move(record);
    width = level.width;
    height = level.height;
    ResetLevelData();
    UpTiles();
    StartGame();
}

void GameScene2::NextLevel() {
    if (auto record = board::Level::Load(fmt::format("Levels/{}", kLevelRecord))) level = std::move(*record);
    // The layout played last stays when the record cannot be read again.
    PlayLevel(level);
}

void GameScene2::ReStartGame() {
    auto& info = player::MyGameInfo::instance();
    info.SetReStartGameTimes(info.ReStartGameTimes() + 1);
    info.SetIsFailding(1);
    info.SetGameScore(0);
    // The stored score and the scene's own are cleared separately; hit points and board follow in
    // ResetLevelData, through NextLevel.
    score = 0;
    core::World::Current().Prefs().SetInt("next_level", 1);
    NextLevel();
}

void GameScene2::CheckRemoteSwitch() {
    const std::string base = net::ServerUrl();
    if (base.empty()) return;
    // Counts only requests that are really sent; without a server address the method has already
    // returned.
    ++switchRequests;
    // The answer may come after the player has left the mode: then it changes nothing.
    std::weak_ptr<eng::Node> self = weak_from_this();
    net::HttpRequester::Instance().GetWWW(
        RemoteSwitch::Url(base, RemoteSwitch::Key()), [self](const std::string& text, bool ok) {
            auto scene = self.lock();
            // A scene can still be alive after another has replaced it, so a successful lock is
            // not enough and the current scene is compared too.
            if (!ok || !scene || Eng().CurrentScene() != scene.get() || !RemoteSwitch::SaysClassic(text))
                return;
            eng::log::Info("GameScene2: the server's switch sends the player to the classic level");
            ui::Transition::LoadLevel("GameScene");
            player::MyGameInfo::instance().SetIsOpenGame(1);
        });
}

void GameScene2::InitFsm() {
    // Called again on a machine that has a current state, this does nothing, so states and
    // transitions are not added twice.
    if (fsmSystem.CurrentState()) return;
    auto ai = std::make_unique<AIState>(*this);
    ai->AddTransition(Transition::AIFinish, StateID::PlayerMoving);
    auto player = std::make_unique<PlayerState>(*this);
    player->AddTransition(Transition::PlayerFinish, StateID::AIMoving);
    // The computer's state first: it is current without being entered, so the first
    // transition of StartGame enters the player's turn.
    fsmSystem.AddState(std::move(ai));
    fsmSystem.AddState(std::move(player));
}

void GameScene2::StartGame() {
    StartSequence(FallDownAsync(), "FallDown");
    gameStarted = true;
    // Brings the machine to the computer's state first, so that AIFinish below always enters the
    // player's turn afresh. After a match that ended in the player's turn, the path is
    // PlayerMoving, AIMoving, PlayerMoving; at the first start it is just AIMoving, PlayerMoving.
    if (fsmSystem.CurrentStateID() != StateID::AIMoving)
        fsmSystem.PerformTransition(Transition::PlayerFinish);
    fsmSystem.PerformTransition(Transition::AIFinish);
}

void GameScene2::ResetLevelData() {
    // Comes before the pools are reset: a sequence still waiting, such as ShowRefilledAfter, holds
    // pointers to tiles that are about to go back.
    StopAll();
    gameStarted = false;
    gameFinished = false;
    gameDowninge = false;
    playerHP = aiHp = SceneUI::kFullHP;
    gameUi->SetDefult();
    suggestedMatch = false;
    // These pointers refer to tiles of the old board and must not outlive the pool reset.
    suggestedMatchBlocks.clear();
    EnsurePools();
    gamePools->ResetAll();
    scoreTextPool->Reset();
    tileEntities.Reset(width, height);
    width = tileEntities.board().Width();  // a record larger than a board can hold is cut
    height = tileEntities.board().Height();
    tilePositions.clear();

    const int cells = width * height;
    blockWidth = blockHeight = board::kTileSize;
    for (int i = 0; i < cells; ++i) {
        // A record with fewer tiles than the board has cells is filled up with random colours.
        const bool fromRecord = i < static_cast<int>(level.tiles.size());
        TileEntity* t = gamePools->GetTileEntity3(fromRecord ? level.tiles[i].type : BlockType::RandomBlock);
        // A cell the pools have no tile for (a booster, Empty) gets a random colour: the
        // versus board is always full at a match start.
        if (!t) t = gamePools->GetTileEntity3(BlockType::RandomBlock);
        if (!t) {
            eng::log::Error("GameScene2: no board object for cell {}", i);
            continue;
        }
        t->Spawn();
        blockWidth = blockHeight = t->size.x * t->scale.x;
        // Lower rows are drawn over higher ones: row 0 gets order 10, row 3 gets 13.
        t->order = i / width + 10;
        tileEntities.Place(i, t);
    }
    // The distance between the centres of the first and last column. With 5 columns, blocks 1 wide
    // and no spacing it is 4, so the centres run from -2 to 2 and the board is centred on x = 0.
    const float sx = (blockWidth + horizontalSpacing) * (width - 1);
    const float sy = (blockHeight + verticalSpacing) * (height - 1);
    for (int i = 0; i < cells; ++i) {
        const int x = i % width, y = i / width;
        eng::Vec2 p{(blockWidth + horizontalSpacing) * x - sx / 2,
                    -(blockHeight + verticalSpacing) * y + sy / 2 + levelLocation.y};
        // Pushed for a cell without a tile as well, so that the index into tilePositions is always
        // the cell number.
        tilePositions.push_back(p);
        if (auto* t = tileEntities[i]) {
            t->position = p;
            if (auto* c = dynamic_cast<board::ColorTile*>(t)) c->SetDefule();
        }
    }
    auto screen = Screen();
    float zoom = gameConfig.GetZoomLevel(screen.width, screen.height);
    // A configuration without a usable zoom for this screen must not shrink the camera's width to
    // zero or below.
    if (zoom <= 0) zoom = 1;
    camera.position = {0, 0};
    camera.KeepHalfWidth(sx * zoom, 0.65f);
    LayOutHalves();
    Count().CountOnPeoples("level_inp", std::to_string(player::MyGameInfo::instance().Alllevel()));
    Count().CountOnNumber("level_inu", std::to_string(player::MyGameInfo::instance().Alllevel()));
}

void GameScene2::LayOutHalves() {
    const int cells = width * height;
    if (cells <= 0 || static_cast<int>(tilePositions.size()) < cells) return;
    const int split = tileEntities.board().PlayerHalfStart();
    const eng::Vec2 topLeft = tilePositions[0], bottomRight = tilePositions[cells - 1];
    // With blocks 1 wide this is 0.72 from the outermost tile centres, so 0.22 shows beyond the
    // tile edges.
    const float pad = 0.5f * blockWidth + 0.22f;  // a frame round each half
    // The seam between the halves: halfway between the last computer row and the first player row.
    const float seam = 0.5f * (tilePositions[split - 1].y + tilePositions[std::min(split, cells - 1)].y);
    const float left = topLeft.x - pad, right = bottomRight.x + pad;
    // Each half stops this far from the seam, which leaves exactly verticalSpacing between the
    // two.
    const float top = topLeft.y + pad, bottom = bottomRight.y - pad, gap = 0.5f * verticalSpacing;
    computerHalf_->position = {0.5f * (left + right), 0.5f * (top + seam + gap)};
    computerHalf_->size = {right - left, top - seam - gap};
    playerHalf_->position = {0.5f * (left + right), 0.5f * (seam - gap + bottom)};
    playerHalf_->size = {right - left, seam - gap - bottom};
}

void GameScene2::UpTiles() {
    board::LiftTiles(tileEntities, tilePositions);
}

eng::Task GameScene2::FallDownAsync() {
    gameMoveinge = true;
    const double rowDelay =
        board::DropTilesIn(tileEntities, tilePositions, width, height, blockFallSpeed, Eng().random);
    // Waits for the start of the last row's drop plus its falling time. Until then the flag blocks
    // presses and AiClick.
    co_await eng::Wait(rowDelay + blockFallSpeed);
    gameMoveinge = false;
}

// ---- turns and input -------------------------------------------------------------------------

void GameScene2::Update(double dt) {
    ui::BaseScene::Update(dt);
    if (!tilePositions.empty()) {
        // The strips keep off the board's top and bottom rows on any screen.
        const float reach = 0.5f * blockHeight;
        auto toCanvas = [this](eng::Vec2 world) {
            return canvas->ScreenToCanvas(camera.WorldToScreen(world));
        };
        gameUi->Layout(toCanvas(tilePositions.front() + eng::Vec2{0, reach}).y,
                       toCanvas(tilePositions.back() - eng::Vec2{0, reach}).y);
    }
    // The move timers run on their own, also while a move is being resolved.
    if (gameStarted && !gameFinished)
        if (auto* state = fsmSystem.CurrentState()) {
            state->Tick(static_cast<float>(dt));
            WakeForTimer();
        }
    // Checked after the timers have ticked, so a blocked input never stops a turn's clock.
    if (!gameStarted || gameFinished || gameMoveinge || gameDowninge || !currentPopups.empty()) return;
    HandleInput();
}

void GameScene2::WakeForTimer() {
    auto* turn = dynamic_cast<const TurnState*>(fsmSystem.CurrentState());
    if (!turn || !turn->tween.Running()) return;
    // A game loop that sleeps while nothing moves must still show each whole second, give the
    // hint and the computer's move at 25 s and end the turn at 0 on time.
    const float left = turn->tween.Left();
    // With 10.2 s left this gives 9.5, so the wake is due in 0.7 s. At exactly 9.5 it would give
    // 9.5 again, a wait of zero, and the next line moves it on to 8.5. Near the end, at 0.3, the
    // result is negative and the clamp to 0 wakes the loop when the turn ends.
    float next = std::floor(left - 0.5f) + 0.5f;  // where the rounded label changes
    if (next >= left) next -= 1;
    float due = left - std::max(next, 0.f);
    // The extra 0.001 makes the wake fall just below the bound instead of on it. With a bound of
    // 25 and 25.3 s left, due becomes 0.301 instead of the 0.8 the label needs.
    if (left > PlayerState::kHintBelow) due = std::min(due, left - PlayerState::kHintBelow + 0.001f);
    Eng().RequestWakeAt(Eng().time.total + std::max(due, 0.f));
}

void GameScene2::HandleInput() {
    auto& input = Eng().input;
    if (!input.GetMouseButtonDown()) return;
    if (fsmSystem.CurrentStateID() == StateID::AIMoving) {
        ShowText(kNotYourTurn);
        return;
    }
    // Runs before the hit test, so any press in the player's turn takes the hint away, even one
    // that misses the tiles.
    ClickHightLight();
    auto* tile = dynamic_cast<TileEntity*>(HitTest(input.MousePosition(), "Block"));
    if (!tile) return;
    const int cell = IndexOf(tile);
    // A negative index means the tile hit is no longer on the board, for example one a move has
    // already taken off.
    if (cell < 0) return;
    if (!InPlayerHalf(cell)) {
        ShowText(kOwnHalfOnly);
        return;
    }
    StartSequence(DestroyBlockAsync(tile), "DestroyBlockAsync");
}

std::optional<eng::Vec2> GameScene2::CellOnScreen(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    // Row-major index: on a board 5 wide, x = 2 and y = 1 give cell 7.
    const size_t cell = static_cast<size_t>(x + y * width);
    if (cell >= tilePositions.size()) return std::nullopt;
    return camera.WorldToScreen(tilePositions[cell]);
}

void GameScene2::AiClick() {
    // The same conditions that hold back the player's input, because the turn's clock keeps
    // running during a drop or a removal.
    if (!gameStarted || gameFinished || gameMoveinge || gameDowninge) return;
    auto group = GetMaxMatch(StateID::AIMoving);
    // One tile of the group is enough, since DestroyBlockAsync collects the whole group again from
    // its starting cell.
    if (!group.empty()) StartSequence(DestroyBlockAsync(group.front()), "DestroyBlockAsync");
}

std::vector<TileEntity*> GameScene2::GetMaxMatch(StateID state) {
    const Board& b = tileEntities.board();
    const Half half = HalfOf(b, state);
    b.FindGroups(listGroups, half.first, half.end);
    std::vector<TileEntity*> result;
    if (listGroups.Count() == 0) return result;
    // The cells become tile pointers here because listGroups is a shared buffer that the next
    // search overwrites.
    for (uint8_t cell : listGroups.Group(listGroups.Largest())) result.push_back(tileEntities[cell]);
    return result;
}

void GameScene2::HighlightRandomMatch() {
    if (suggestedMatch) return;
    suggestedMatchBlocks = GetMaxMatch(StateID::PlayerMoving);
    for (auto* t : suggestedMatchBlocks) t->SetTrigger("SuggestedMatch");
    // Set even when no group was found, so repeated calls do not search the board again until
    // ClickHightLight resets the flag.
    suggestedMatch = true;
}

void GameScene2::ClickHightLight() {
    // Tiles of the hint may have been removed or returned to their pool since it was shown. Only
    // those still on the board and active are reset.
    for (auto* t : suggestedMatchBlocks)
        if (IndexOf(t) >= 0 && t->ActiveInHierarchy()) t->SetTrigger("Reset");
    suggestedMatchBlocks.clear();
    suggestedMatch = false;
}

// ---- a move ----------------------------------------------------------------------------------

eng::Task GameScene2::DestroyBlockAsync(TileEntity* tapped) {
    const int start = IndexOf(tapped);
    // The tile can have left the board between the choice and the start of this sequence.
    if (start < 0) co_return;
    Board::CellList group;
    tileEntities.board().GetMatches(start, group);
    // A tile without a group only shakes and sounds an error: no hit points are lost and the turn
    // goes on.
    if (group.empty()) {
        tapped->SetTrigger("NoMatches");
        Eng().audio.Play("CubePressError");
        co_return;
    }
    // Set before the first wait, so no second move can start while this one is spread over several
    // frames.
    gameDowninge = true;
    // The move belongs to the side whose turn it is now, even if its timer runs out meanwhile.
    const StateID mover = fsmSystem.CurrentStateID();
    std::vector<TileEntity*> tiles;
    for (uint8_t cell : group) {
        TileEntity* t = tileEntities[cell];
        t->isRemoveing = true;
        t->ShowHighlight(true);
        tiles.push_back(t);
        // The whole group leaves the board at once, while the visible removal below takes many
        // frames. From here on only the tiles vector reaches these tiles.
        tileEntities.Clear(cell);
    }
    int removed = 0;
    for (TileEntity* t : tiles) {
        // Must come before RemoveTile, which returns the tile to its pool; its position is read
        // here.
        FlyDamage(*t, mover == StateID::PlayerMoving ? APos() : PPos());
        RemoveTile(*t);
        (mover == StateID::PlayerMoving ? aiHp : playerHP) -= 1;
        // The first five tiles go at a slow pace and the rest almost together: a group of 7 takes
        // 5 × 0.1 + 2 × 0.01 = 0.52 s.
        co_await eng::Wait(++removed <= 5 ? 0.1 : 0.01);
    }
    UpdateScore();
    co_await eng::EndOfFrame();
    ApplyGravity(mover);
    Refill();
    // Cleared while moved and new tiles are still on their way, so the next move may already take
    // some of them. ShowRefilledAfter checks for that.
    gameDowninge = false;
    // A knock-out skips Act and Reason, so the finished match gets no further turn change from
    // this move.
    if (gameFinished) {
        StartSequence(KnockOutAsync(), "KO");
        co_return;
    }
    // A move that outlasted its turn's timer no longer counts against the next turn.
    if (fsmSystem.CurrentStateID() != mover) co_return;
    if (auto* state = fsmSystem.CurrentState()) {
        state->Act();
        state->Reason();
    }
}

void GameScene2::FlyDamage(const TileEntity& tile, eng::Vec2 to) {
    auto text = scoreTextPool->Get<board::ScoreText>();
    // The tile lives in world space and the text on a canvas, so the position goes through screen
    // coordinates.
    text->position = canvas->ScreenToCanvas(camera.WorldToScreen(tile.WorldPosition()));
    text->text = "-1";
    text->color = eng::Color::Hex(0xff5a4a);
    // Pooled texts come back with whatever their last use left, so text, colour and opacity are
    // set each time.
    text->opacity = 1;
    auto* pool = scoreTextPool.get();
    Eng()
        .tweens.MoveLocal(text, to, 1.0)
        ->SetEase(eng::Ease::InQuad)
        .OnComplete([w = std::weak_ptr(text), pool] {
            // The text is held weakly, so an animation that ends after the text is gone returns
            // nothing to the pool.
            if (auto t = w.lock()) pool->ReturnObject(*t);
        });
}

void GameScene2::LaunchKnockOutSalvo() {
    // From the winner's hit points to the loser's: the side still standing fires.
    const bool playerWon = aiHp <= 0;
    auto target = playerWon ? gameUi->aiTxt : gameUi->playerTxt;
    const eng::Vec2 from = playerWon ? PPos() : APos();
    // A missile of an earlier salvo that never arrived stopped with the banner: it goes now.
    const auto earlier = gameUi->endObj->Children();  // a copy: Destroy detaches
    for (const auto& child : earlier)
        if (dynamic_cast<Misslie2D*>(child.get())) child->Destroy();
    for (int i = 0; i < 3; ++i) {
        auto missile = gameUi->endObj->Create<Misslie2D>();
        missile->order = 5;
        // Canvas units: the salvo crosses the screen within the 1.5 s of the banner.
        missile->AddSpeed = 2400;
        missile->MaxSpeed = 3000;
        missile->hitRadius = 40;
        missile->target = target;
        // The three start at -260, 0 and 260 from the winner's hit points. Their angles are -50, 0
        // and 50 degrees when the player won, and 130, 180 and 230 when the computer did.
        missile->position = from + eng::Vec2{(i - 1) * 260.f, 0};
        // Fanned out, so the three curve in from different sides.
        missile->rotation = (playerWon ? 0.f : 180.f) + (i - 1) * 50.f;
        auto body =
            missile->Create<eng::Sprite>("body", eng::Shape::Triangle, eng::Vec2{44, 90}, ui::palette::kGold);
        auto flame = missile->Create<eng::Sprite>("flame", eng::Shape::Circle, eng::Vec2{34, 34},
                                                  eng::Color::Hex(0xff7a2a));
        flame->position = {0, -52};
        // The listener is stored inside the missile's own event; a shared pointer there would keep
        // the missile alive for good.
        std::weak_ptr<Misslie2D> weak = missile;
        missile->onExplode.Add([weak] {
            auto m = weak.lock();
            if (!m) return;
            // The hit: the missile becomes a flash that grows and fades.
            for (auto& child : m->Children()) child->SetActive(false);
            // Created after the existing children were hidden, so the flash is the only part that
            // stays visible.
            auto flash = m->Create<eng::Sprite>("flash", eng::Shape::Star, eng::Vec2{120, 120},
                                                eng::Color::Hex(0xfff2a0));
            Eng().tweens.Scale(flash, {2.2f, 2.2f}, 0.35);
            Eng().tweens.Fade(flash, 0.f, 0.35)->OnComplete([weak] {
                if (auto mm = weak.lock()) mm->Destroy();
            });
        });
    }
}

void GameScene2::RemoveTile(TileEntity& tile) {
    tile.ShowHighlight(false);
    if (auto* burst = gamePools->GetParticles(tile)) {
        burst->SetWorldPosition(tile.WorldPosition());
        burst->Play();
    }
    const board::Block* block = tile.AsBlock();
    // A tile that is not a block counts as Empty and gets the ordinary "CubePress" sound.
    const BlockType type = block ? block->type : BlockType::Empty;
    Eng().audio.Play(type == BlockType::Ball ? "Ball" : type == BlockType::Stone ? "Stone" : "CubePress");
    tile.Explode();
    // Last step, because the pool may hand the tile out again from here on; burst, sound and
    // Explode still need it as it was.
    if (tile.pool) tile.pool->ReturnObject(tile);
}

void GameScene2::UpdateScore() {
    gameUi->SetHP(playerHP, aiHp);
    // Hit points can drop below zero, since the removal loop takes the whole group without
    // stopping, hence <= rather than ==.
    if (playerHP <= 0 || aiHp <= 0) gameFinished = true;
}

eng::Task GameScene2::KnockOutAsync() {
    co_await eng::Wait(0.5);
    gameUi->KO();
    LaunchKnockOutSalvo();
    co_await eng::Wait(1.5);
    // The next match begins 2 s after the knock-out: 0.5 s before the banner and 1.5 s for the
    // salvo.
    NextLevel();
}

void GameScene2::ApplyGravity(StateID mover) {
    Board::MoveList moves;
    const bool computer = mover == StateID::AIMoving;
    // The board's contents are already shifted when this returns, so the loop below finds each
    // moved tile at its target cell and only animates it there.
    tileEntities.ApplyGravity(computer ? Board::kComputerTurnGravity : Board::kPlayerTurnGravity, moves);
    for (const auto& m : moves)
        tileEntities[m.to]->MoveTo(tilePositions[m.to], blockFallSpeed, eng::Ease::InQuad);
}

void GameScene2::Refill() {
    Board::CellList cells;
    tileEntities.board().RefillCells(cells);
    std::vector<TileEntity*> fresh;
    for (uint8_t cell : cells) {
        TileEntity* t = gamePools->GetTileEntity3(BlockType::RandomBlock);
        // A cell the pool has no tile for stays empty, and the other cells are still filled.
        if (!t) continue;
        t->Spawn();
        if (auto* c = dynamic_cast<board::ColorTile*>(t)) c->SetDefule();
        t->position = tilePositions[cell];
        // The tile occupies its cell at once, for matching and hit points, but stays hidden until
        // the tiles falling past it have landed.
        t->visible = false;
        t->MoveTo(tilePositions[cell], blockFallSpeed, eng::Ease::InQuad);
        tileEntities.Place(cell, t);
        fresh.push_back(t);
    }
    // Within the refilled part of a column the upper tiles are drawn over the lower ones: on a
    // board 8 high, y = 0 gets order 8 and y = 1 gets 7.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < tileEntities.board().RefillDepth(x); ++y)
            if (auto* t = tileEntities[x + y * width]) t->order = height - y;
    // The list is moved into the sequence, which outlives this call and needs its own copy of the
    // pointers.
    if (!fresh.empty()) StartSequence(ShowRefilledAfter(blockFallSpeed, std::move(fresh)), "Refill");
}

eng::Task GameScene2::ShowRefilledAfter(double seconds, std::vector<TileEntity*> tiles) {
    co_await eng::Wait(seconds);
    for (auto* t : tiles) {
        if (IndexOf(t) < 0) continue;  // already taken by a later move
        t->visible = true;
        t->opacity = 1;
        t->SetTrigger("Falling");
    }
}

}  // namespace modes
