// The classic level's scene: the 10 × 10 board, its pools, taps and groups, scoring and
// gravity. The engine creates it by the name "GameScene"; the scene owns its level record,
// its configuration copy, the score table and every board object (through its pools).
//
// The hints and props (ClassicProps) and the red-envelope tiles (RedEnvelopeTiles) are parts
// the scene holds, each with its own state and timed steps; the level flow, the HUD and the
// tutorial hook in through the virtual steps and events below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardEnums.h"
#include "board/BoardLayers.h"
#include "board/ClassicProps.h"
#include "board/FiredTriggers.h"
#include "board/GameConfiguration.h"
#include "board/GamePools.h"
#include "board/Level.h"
#include "board/LevelGuide.h"
#include "board/PropType.h"
#include "board/RedEnvelopeTiles.h"
#include "board/RetryScene.h"
#include "board/TileGrid.h"
#include "economy/ClaimDialogParts.h"
#include "economy/ScoreConfig.h"
#include "engine/Observable.h"
#include "engine/Sequence.h"
#include "features/LevelPickups.h"
#include "ui/BaseScene.h"
#include "ui/KeyboardNav.h"
#include "util/DateTime.h"

namespace economy {
class OpenRedPopup4;
}
namespace features {
class RedMove;
}

namespace board {

class ColorTile;
class GameUi;
class ObjectPool;
class TileEntity;

// The player's running score, carried from level to level.
struct GameState {
    int32_t score = 0;
};

class GameScene : public ui::BaseScene,
                  public economy::ClassicScreen,
                  public RetryScene,
                  public ui::CursorBoards {
  public:
    GameScene();
    ~GameScene() override;

    // ---- ui::CursorBoards: the keyboard's cursor on the board ----
    std::vector<Grid> KeyBoards() const override;
    std::optional<eng::Vec2> KeyCellOnScreen(const std::string& board, int x, int y) const override;

    // ---- grid ----
    int32_t width = 10;
    int32_t height = 10;
    // Index x + y × width, row 0 on top; null: empty. The tile nodes, kept in step with the
    // Board that decides the rules (tileEntities.board()).
    TileGrid tileEntities;
    std::vector<eng::Vec2> tilePositions;  // world centre of each cell
    float blockWidth = 0;
    float blockHeight = 0;
    float horizontalSpacing = 0.06f;
    float verticalSpacing = 0.06f;
    eng::Vec2 levelLocation{0, -0.9f};  // y: the board's vertical centre
    float blockFallSpeed = 0.3f;

    // ---- level ----
    Level level;
    GameConfiguration gameConfig;
    std::vector<economy::ScoreConfig> listScore;
    std::vector<int32_t> colorNums;
    std::vector<ColorBudget> randomHave;

    // ---- play ----
    bool gameStarted = false;
    bool gameFinished = false;
    bool gameMoveinge = false;
    bool isGuide = false;
    bool isShowReset = false;
    GameState gameState;
    int32_t levelScore = 0;
    double accTime = 0;    // idle time since the last press (hints)
    double checkTime = 0;  // time since the last accepted tap (end check)

    std::unique_ptr<GamePools> gamePools;
    std::unique_ptr<ObjectPool> scoreTextPool;  // pop-ups where tiles vanish
    std::unique_ptr<ObjectPool> showTextPool;   // floating "+n" texts

    // The HUD listens: (points of a removal, tiles in it).
    eng::Event<int32_t, int32_t> onScoreAdded;
    // A group of more than four tiles was removed (the HUD shows its praise).
    eng::Event<int32_t> onPraise;

    // ---- scene ----
    void Start() override;
    void Update(double dt) override;

    // Loads the configuration and the score table; false (logged) when either is missing.
    bool LoadSceneData();
    // Plays a level record with a colour list: builds the board, lifts it and drops it in.
    void PlayLevel(Level lvl, std::vector<int32_t> colors);
    // The board part of a level start: stops pending sequences, clears the level flags, builds
    // the board from `level` and `randomHave`, and sizes the camera.
    void ResetLevelData();
    // Drops the tiles in; taps are accepted 1.5 s later.
    void StartGame();

    // ---- board ----
    TileEntity* CreateBlock(const BlockTile& tile);
    int IndexOf(const TileEntity* tile) const { return tileEntities.IndexOf(tile); }
    bool IsValidTileEntity(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    TileEntity* At(int x, int y) const { return tileEntities[x + y * width]; }
    std::vector<int> GetTileTypes() const;
    void DestroyTileEntity(TileEntity& tile, bool playSound, bool isParticles);

    // ---- taps ----
    void GetMatches(TileEntity* go, std::vector<TileEntity*>& matchedTiles);
    eng::Task DestroyBlockAsync(TileEntity* blockToDestroy);
    void AddScore(int32_t add, int32_t times);
    // Adds to the run's and the level's score, held at the 32-bit limits (logged) rather than wrapping.
    void AddToScores(int32_t add);
    void ShowScoreText(int32_t score, float x, float y);
    virtual void ShowPraise(int32_t num);
    // The red envelopes of marked tiles, opened at the tile's turn in a removal.
    virtual void ClickRedTile() { redTiles_.ClickRedTile(); }
    virtual void ClickRedTile2() { redTiles_.ClickRedTile2(); }

    // ---- gravity ----
    void ApplyGravity();
    eng::Task ApplyGravityAsync();
    void UpTiles();
    void FallDown();

    // ---- hints and props (ClassicProps) ----
    ClassicProps& props() { return props_; }
    const ClassicProps& props() const { return props_; }
    void HighlightRandomMatch() { props_.HighlightRandomMatch(); }
    void OnProp(PropType type) { props_.OnProp(type); }
    void OnChangeColor(int type) { props_.OnChangeColor(type); }
    void OnResetProp() { props_.OnResetProp(); }
    void ResetStar() { props_.ResetStar(); }
    void EndProp() { props_.EndProp(); }

    // ---- red-envelope tiles (RedEnvelopeTiles) ----
    RedEnvelopeTiles& redTiles() { return redTiles_; }
    void CheckReplaceRed() { redTiles_.CheckReplaceRed(); }
    // Coin flights to the HUD's counters when rewards are credited.
    void RedAnim2() override { redTiles_.RedAnim2(); }
    void ShowPigAnim2() override { redTiles_.ShowPigAnim2(); }
    void ShowPos(int id, eng::Vec2 worldPos) override {
        auto at = TextCanvas().InverseTransformPoint(worldPos);
        redTiles_.ShowPos(id, at.x, at.y, 0);
    }

    // Every fired animator trigger since the last call, for the scenario runner.
    std::vector<FiredTrigger> TakeTriggers() { return triggers_.Take(); }

    // A point of the board's world in canvas units (where the HUD and the overlays are laid out).
    eng::Vec2 WorldToCanvas(eng::Vec2 world) const;
    // The board's cells as a canvas rectangle (empty before the first level is laid out).
    eng::Rect BoardCanvasRect() const;
    // The bubble envelope and the flying box, once the first level is laid out.
    features::LevelPickups pickups;

    // Nodes of the scene the board lives in.
    eng::Node& BoardRoot() const { return *layers_.board; }
    eng::Node& TextCanvas() const { return *layers_.textCanvas; }

    // ---- level flow (GameSceneLevelFlow.cpp) ----
    std::vector<int32_t> randomRecord;  // level files drawn since the scene started
    int32_t goldScore = 0;              // the running total that wins this level
    int32_t rewardScore = 2000;         // the remaining-tile bonus before deductions
    int32_t closeLevels = 0;            // won levels whose envelope was closed unopened
    util::DateTime starTime;            // server time at the level start
    std::string levelPath;              // the level file of the running level
    int32_t lastResidue = 0;            // tiles left at the last end of level
    std::shared_ptr<GameUi> gameUi;
    // A level ended: (level number, won, level score, running total).
    eng::Event<int32_t, bool, int32_t, int32_t> onLevelEnd;

    // The scene start of the classic level: score, HUD, manager registration, first level.
    void StartLevelFlow();
    // The level number in "next_level" (1 when none is stored).
    int LevelNumber() const;
    void NextLevel();
    void SetLevelConfig();
    // The whole level reset: the board part (ResetLevelData), the goal banner, the HUD, counts.
    void PrepareLevel();
    // Called by the goal banner when it is done: the drop-in, then the level-start counts.
    void OnGoalsShown();
    // The tutorial of the first and second level (LevelGuide), started by the drop-in.
    void Level1Guide() { guide_.Level1Guide(); }
    void Level2Guide() { guide_.Level2Guide(); }
    LevelGuide& guide() { return guide_; }
    const LevelGuide& guide() const { return guide_; }
    // The target score of level L for a configuration and the stored difficulty addition.
    static int TargetScore(const GameConfiguration& config, int L, int addScore);

    // The periodic check: the end of the level when no group is left, else the reshuffle offer.
    void UpdateHint();
    bool AnyGroupLeft();
    eng::Task EndGameAsync();
    int ProjectedReward(size_t residue) const;
    void OpenLosePopup(bool hideRevive);
    void ReStartGame() override;
    void ResurgenceGame() override;
    // The win payout, one sequence: 1.5 s, the level envelope, its result dialog (or the put-
    // aside rules and their forced video), then the next level.
    eng::Task OpenWinPopupAsync();
    // Closes every popup and opens the level envelope (null when it cannot open).
    std::shared_ptr<economy::OpenRedPopup4> OpenWinPopup();
    // True while the win payout runs: the envelope and its result have not been settled yet.
    bool PayoutPending() const;

    // ---- what the claim dialogs ask of the level screen ----
    int LevelScore() const override { return levelScore; }
    void ShowRedMove() override;
    void MoveToStar(int stars) override;
    void OnStarLightOpen() override;
    void OnChallengeOpen() override;

  protected:
    // The tap on a board object while a prop is being applied.
    virtual void OnPropTarget(TileEntity& tile) { props_.OnTarget(tile); }
    // One tutorial step after a tap.
    virtual void AdvanceGuide() { guide_.NextStep(); }
    // After input: the idle-hint and end-check timers.
    virtual void UpdateTimers(double dt);
    // The drop-in after a replay has landed: the HUD offers the score-record dialog.
    virtual void ShowRecordEntry();

  private:
    // ---- level flow (GameSceneLevelFlow.cpp) ----
    void LevelTimers(double dt);
    eng::Task OpenGoalsAfter(double seconds);
    eng::Task ResetStarAfter(double seconds);
    int DeductFor(size_t i) const;
    int SecondsSinceStart() const;
    void AddEndBonus(int reward);
    // The level envelope's result dialog, until it closes.
    eng::Task ClaimLevelResult();

    void EnsurePools();
    void HandleInput();
    void RecordTrigger(TileEntity& tile, const std::string& trigger);
    eng::Task FallDownAsync();
    eng::Task ShowTilesAsTheyEnter(double seconds);
    eng::Task OpenBoardAfter(double seconds);

    BoardLayers layers_{*this};
    FiredTriggers triggers_;
    ClassicProps props_{*this};
    RedEnvelopeTiles redTiles_{*this};
    LevelGuide guide_{*this};
    std::shared_ptr<features::RedMove> redMove_;  // the put-aside envelope's flight
};

}  // namespace board
