// The versus mode's scene: one board shared with the computer, the upper half its, the lower
// half the player's. The sides take turns of four moves (the turn machine of TurnStates.h);
// every tile a move removes takes a hit point from the other side, and at 0 a knock-out
// starts a new match. The board's rules are board::Board's: the groups, the two gravities
// (down on the player's turn, up on the computer's) and the refill that stops at a Stone.
// The engine creates it by the name "GameScene2".
#pragma once

#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardLayers.h"
#include "board/FiredTriggers.h"
#include "board/GameConfiguration.h"
#include "board/GamePools.h"
#include "board/Level.h"
#include "board/ObjectPool.h"
#include "board/TapTarget.h"
#include "board/TileGrid.h"
#include "engine/Sequence.h"
#include "modes/Fsm.h"
#include "modes/SceneUI.h"
#include "modes/TurnStates.h"
#include "ui/BaseScene.h"

namespace board {
class TileEntity;
}

namespace modes {

class GameScene2 : public ui::BaseScene, public TurnHost, public board::TapTarget {
  public:
    static constexpr const char* kNotYourTurn = "还未到您出手。";
    static constexpr const char* kOwnHalfOnly = "只可点击己方区域。";
    static constexpr int kLevelRecord = 1;

    GameScene2();
    ~GameScene2() override;

    int width = 6;
    int height = 9;
    board::TileGrid tileEntities;
    std::vector<eng::Vec2> tilePositions;
    float blockWidth = 0, blockHeight = 0;
    float horizontalSpacing = 0.06f, verticalSpacing = 0.06f;
    float blockFallSpeed = 0.3f;
    eng::Vec2 levelLocation{0, -0.4f};

    int playerHP = SceneUI::kFullHP;
    int aiHp = SceneUI::kFullHP;
    FSMSystem fsmSystem;
    std::shared_ptr<SceneUI> gameUi;

    bool suggestedMatch = false;
    std::vector<board::TileEntity*> suggestedMatchBlocks;
    board::Board::Groups listGroups;

    bool gameStarted = false;
    bool gameFinished = false;
    bool gameMoveinge = false;
    bool gameDowninge = false;

    board::Level level;
    board::GameConfiguration gameConfig;
    std::unique_ptr<board::GamePools> gamePools;
    std::unique_ptr<board::ObjectPool> scoreTextPool;

    void Start() override;
    void Update(double dt) override;

    // Plays a match on `record`'s layout (its size and tiles): reset, lift, turns, drop-in.
    void PlayLevel(board::Level record);
    void ResetLevelData();
    void InitFsm();
    void StartGame();
    void NextLevel();
    // A fresh start of the player's classic run as well (restart count + 1, marked failed, the
    // score and the classic level back to 1), then a new match.
    void ReStartGame();

    // Where damage numbers fly: the player's and the computer's hit points, on the canvas.
    eng::Vec2 PPos() const { return gameUi->PlayerHPPosition(); }
    eng::Vec2 APos() const { return gameUi->AiHPPosition(); }
    // The score of this scene's run (ReStartGame clears it; the versus mode scores nothing).
    int score = 0;

    // The cell's tile's group as one move of the side whose turn it is.
    eng::Task DestroyBlockAsync(board::TileEntity* tile);
    void UpdateScore();
    // The tiles fall towards the mover's side: down after the player's move, up after the
    // computer's (a move still resolving when its turn ran out keeps its mover's gravity).
    void ApplyGravity(StateID mover);
    void ApplyGravity() { ApplyGravity(fsmSystem.CurrentStateID()); }
    // The largest group found walking the mover's half (empty when none), kept as the hint list.
    std::vector<board::TileEntity*> GetMaxMatch(StateID state);

    int IndexOf(const board::TileEntity* tile) const { return tileEntities.IndexOf(tile); }
    bool InPlayerHalf(int cell) const { return cell >= tileEntities.board().PlayerHalfStart(); }

    // ---- TurnHost ----
    void StartStep(StateID mover) override { gameUi->StartStep(mover); }
    void UpdatePlayer(float t) override { gameUi->UpdatePlayer(t); }
    void UpdateAI(float t) override { gameUi->UpdateAI(t); }
    void PlayerStep(int n) override { gameUi->PlayerStep(n); }
    void AiStep(int n) override { gameUi->AiStep(n); }
    void HighlightRandomMatch() override;
    void ClickHightLight() override;
    void AiClick() override;
    // Asks the game server's switch parameter (RemoteSwitch.h); "1" loads the classic level.
    // Without a configured server nothing is asked.
    void CheckRemoteSwitch() override;
    // Switch requests sent since the scene started.
    int switchRequests = 0;

    // ---- TapTarget ----
    std::optional<eng::Vec2> CellOnScreen(int x, int y) const override;

    // Fired animator triggers since the last call, for tests and the runner.
    std::vector<board::FiredTrigger> TakeTriggers() { return triggers_.Take(); }

  private:
    void EnsurePools();
    void HandleInput();
    void WakeForTimer();
    void Refill();
    void RemoveTile(board::TileEntity& tile);
    void UpTiles();
    eng::Task FallDownAsync();
    eng::Task ShowRefilledAfter(double seconds, std::vector<board::TileEntity*> tiles);
    eng::Task KnockOutAsync();
    void FlyDamage(const board::TileEntity& tile, eng::Vec2 to);
    // The winner's salvo at the loser's hit points (Misslie2D), over the KO banner.
    void LaunchKnockOutSalvo();
    void LayOutHalves();

    board::BoardLayers layers_{*this};
    std::shared_ptr<eng::Sprite> computerHalf_, playerHalf_;
    board::FiredTriggers triggers_;
};

}  // namespace modes
