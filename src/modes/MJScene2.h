// The swap mode's scene: an upper figure board and a lower palette board. The player taps a
// figure tile to select it, then a palette tile, and the two exchange colours; the level is
// cleared when every non-empty figure cell shows the level's goal colour, before the
// 60-second countdown of the display (MajiaUI) runs out. Five levels ("Levels11/1".."5"),
// counted in "majia_level", then the counter wraps. The first level a player ever plays here
// carries a four-step guide. The engine creates it by the name "MJScene2".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/FiredTriggers.h"
#include "board/GameConfiguration.h"
#include "board/GamePools.h"
#include "board/Level.h"
#include "board/RetryScene.h"
#include "board/TapTarget.h"
#include "board/TileGrid.h"
#include "engine/Sequence.h"
#include "ui/BaseScene.h"

namespace board {
class TileEntity;
}
namespace ui {
class UIGuidePanel;
}

namespace modes {

class MajiaUI;

class MJScene2 : public ui::BaseScene, public board::RetryScene, public board::TapTarget {
  public:
    static constexpr const char* kLevelKey = "majia_level";
    static constexpr float kCountdown = 60;
    static constexpr const char* kNotOpen = "功能暂未开放！";

    MJScene2();
    ~MJScene2() override;

    // ---- the two boards (same size, index c + r × width, row 0 on top) ----
    int width = 10;
    int height = 10;
    board::TileGrid tileEntities;   // the figure board
    board::TileGrid tileEntities2;  // the palette board
    std::vector<eng::Vec2> tilePositions, tilePositions2;
    board::TileEntity* pitchTile = nullptr;  // the selected figure tile

    board::Level level;
    board::GameConfiguration gameConfig;
    int levelConfigCount = 5;
    float blockWidth = 0, blockHeight = 0;
    float horizontalSpacing = 0.06f, verticalSpacing = 0.06f;
    float blockFallSpeed = 0.3f;
    eng::Vec2 levelLocation{0, 0};  // y: the figure board's vertical centre, set with the camera
    // World units between the figure board's last row and the palette's first.
    float boardGap = 0.7f;

    bool gameStarted = false;
    bool gameMoveinge = false;

    // ---- the first-play guide ----
    bool isGuide = false;
    bool isClickGoon = false;
    std::vector<void (MJScene2::*)()> guideSteps;
    int currSteps = 0;

    std::shared_ptr<MajiaUI> majiaUI;
    std::unique_ptr<board::GamePools> gamePools;

    void Start() override;
    void Update(double dt) override;
    void OnScreenChanged() override;

    // The stored level (1 when none is), as SetLevelConfig reads it.
    int LevelNumber() const;
    void NextLevel();
    // Plays a level record as NextLevel plays the stored level's: reset, lift, drop-in.
    void PlayLevel(board::Level record);
    void SetLevelConfig();
    void ResetLevelData();
    void UpTiles();
    void StartGame();
    void FallDown();

    void OnClickTile(board::TileEntity* tile);
    // Replace a tile of the figure board, respectively the palette, by a new tile of `type` in
    // the same cell; answer the new tile.
    board::TileEntity* ChangeTile(board::TileEntity* tileobj, board::BlockType type);
    board::TileEntity* ChangeTile2(board::TileEntity* tileobj, board::BlockType type);
    // After a swap: the win sequence when the whole figure shows the goal colour.
    void CheckEnd();
    eng::Task OpenWin2(float inv);
    // True from a completing swap until the next level's boards are built.
    bool Winning() const { return winning_; }

    // The fail dialog's replay and revive.
    void ReStartGame() override;
    void ResurgenceGame() override;

    // The scene's buttons.
    void OnClickWaiwei();
    void OnWD();
    void OnSettingsButtonPressed();

    // ---- guide ----
    void Level1Guide();
    void StartGuide();
    void NextStep();
    void EndGuide();
    void Step0();
    void Step05();
    void Step1();
    void Step2();
    static constexpr const char* kStep0Caption = "《方块奇旅》是一款点击方块进行交换的游戏，";
    static constexpr const char* kStep05Caption =
        "在规定时间内，达成右上方的目标图形和对应颜色即可成功过关哦";
    static constexpr const char* kStep1Caption = "请点击选择上方的黄色方块。";
    static constexpr const char* kStep2Caption = "再点击下方的红色方块，即可成功交换方块哦！";
    // The dark sheet over the boards while a caption explains the mode.
    eng::Sprite& GuidePanel() const { return *guidePanel_; }
    // The guide's caption as last set ("" when none), for the runner.
    const std::string& GuideCaption() const { return guideCaption_; }

    // ---- runner ----
    std::vector<std::string> BoardNames() const override { return {"figure", "palette"}; }
    std::optional<eng::Vec2> CellOnScreen(const std::string& board, int x, int y) const override;
    std::optional<eng::Vec2> CellOnScreen(int x, int y) const override {
        return CellOnScreen("figure", x, y);
    }
    // Fired animator triggers since the last call: board ("figure"/"palette"; "" off both),
    // cell, trigger.
    std::vector<board::FiredTrigger> TakeTriggers() { return triggers_.Take(); }

  private:
    void EnsurePools();
    void HandleInput();
    board::TileEntity* Replace(board::TileGrid& grid, const std::vector<eng::Vec2>& positions,
                               board::TileEntity* old, board::BlockType type);
    void DestroyTile(board::TileEntity& tile);
    void SizeCamera();
    eng::Task FallDownAsync();
    eng::Task NextStepAfter(double seconds);
    board::TileEntity* FirstOf(const board::TileGrid& grid, board::BlockType type) const;
    // The caption bubble (at a canvas point), without the continue button.
    void ShowCaption(const std::string& text, eng::Vec2 at);
    void PointAt(board::TileEntity* tile, const char* caption);
    eng::Vec2 CanvasPointOf(const board::TileEntity& tile) const;
    void RecordTrigger(board::TileEntity& tile, const std::string& trigger);

    std::shared_ptr<eng::Node> boardRoot_, tilesRoot_, effectsRoot_, iconCanvas_;
    std::shared_ptr<eng::Sprite> guidePanel_;
    std::shared_ptr<ui::Popup> guidePopup_;     // the open guide panel (guidePopup)
    ui::UIGuidePanel* guidePanelUi_ = nullptr;  // the same, as the panel it is
    std::string guideCaption_;
    board::FiredTriggers triggers_;
    bool winning_ = false;
};

}  // namespace modes
