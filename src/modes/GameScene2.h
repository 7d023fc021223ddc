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
#include "board/GameConfiguration.h"
#include "board/GamePools.h"
#include "board/Level.h"
#include "board/ObjectPool.h"
#include "board/TileGrid.h"
#include "engine/Sequence.h"
#include "modes/Fsm.h"
#include "modes/TurnStates.h"
#include "ui/BaseScene.h"

namespace board {
class TileEntity;
}

namespace modes {

// What the versus display shows, as values and texts; the scene keeps it current.
struct SceneUI {
    static constexpr int kFullHP = 100;
    std::string playerTxt, aiTxt;  // "{0}/{1}" hit points
    float playerFill = 1, aiFill = 1;
    std::string txtTime;
    std::string txtPlayerStep, txtAiStep;
    bool playerShown = false, aiShown = false;  // the turn panels
    float playerAngle = 0, aiAngle = 0;         // the timer rings
    int koShown = 0;                            // knock-outs shown

    void SetDefult() { SetHP(kFullHP, kFullHP); }
    void SetHP(int p, int a);
    void UpdatePlayer(float t);
    void UpdateAI(float t);
    void StartStep(StateID id);
    void PlayerStep(int step);
    void AiStep(int step);
    void KO() { ++koShown; }
};

class GameScene2 : public ui::BaseScene, public TurnHost {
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
    SceneUI gameUi;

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
    void StartStep(StateID mover) override { gameUi.StartStep(mover); }
    void UpdatePlayer(float t) override { gameUi.UpdatePlayer(t); }
    void UpdateAI(float t) override { gameUi.UpdateAI(t); }
    void PlayerStep(int n) override { gameUi.PlayerStep(n); }
    void AiStep(int n) override { gameUi.AiStep(n); }
    void HighlightRandomMatch() override;
    void ClickHightLight() override;
    void AiClick() override;
    // The server's switch to the classic mode is not asked yet: every turn stays versus.
    void CheckRemoteSwitch() override {}

    // Fired animator triggers ({cell, trigger}) since the last call, for tests and the runner.
    struct FiredTrigger {
        int cell;
        std::string trigger;
    };
    std::vector<FiredTrigger> TakeTriggers() { return std::exchange(triggers_, {}); }

  private:
    void EnsurePools();
    void HandleInput();
    void Refill();
    void RemoveTile(board::TileEntity& tile);
    void UpTiles();
    eng::Task FallDownAsync();
    eng::Task ShowRefilledAfter(double seconds, std::vector<board::TileEntity*> tiles);
    eng::Task KnockOutAsync();

    std::shared_ptr<eng::Node> boardRoot_, tilesRoot_, effectsRoot_, textCanvas_, iconCanvas_;
    std::vector<FiredTrigger> triggers_;
};

}  // namespace modes
