// The tutorial of the first two classic levels a player ever plays, as one part of the classic
// scene. On the first level a finger points at the largest group and the caption says the rule;
// the player's first tap ends it. On the second level the spotlight shows the withdraw button,
// then the cash red-envelope tile, which the caption's button collects. The overlay is the
// shared guide panel (ui::UIGuidePanel); the board keeps reading its own taps underneath, and
// every tap on a tile while a guide runs moves it on (GameScene::AdvanceGuide).
//
// Each guide runs once in the player's life: the player record's isHaveGuide says how far the
// player has come (0 none shown, 1 the first, 2 both).
#pragma once

#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Sequence.h"

namespace ui {
class UIGuidePanel;
}

namespace board {

class GameScene;
class TileEntity;

class LevelGuide : public eng::SequenceOwner {
  public:
    explicit LevelGuide(GameScene& scene) : scene_(scene) {}

    static constexpr const char* kStep1Caption = "点击同色方块消除，全部消除闯关成功！";
    static constexpr const char* kWithdrawCaption = "赚取的金钱在这里提现哦！";
    static constexpr const char* kCashCaption = "点击领取<color=red>现金</color>红包！";
    // What a tile lifted above the dark board is drawn at, in the tiles' layer (whose rows
    // draw at 10 and up, lower rows over higher ones).
    static constexpr int kLiftedOrder = 1001;

    using Step = void (LevelGuide::*)();
    std::vector<Step> guideSteps;
    int currSteps = 0;         // the next step
    bool isClickGoon = false;  // the caption's continue button is the way forward
    // The dark sprite over the board, behind a lifted tile.
    std::shared_ptr<eng::Sprite> guidePanel;

    void Level1Guide();
    void Level2Guide();
    void StartGuide();
    void NextStep();
    void EndGuide();
    bool Running() const;

    void Step1();
    void Level2Step1();
    void Level2Step2();

    // The open guide panel, or null.
    ui::UIGuidePanel* guidePopup() const;

  private:
    eng::Task NextStepAfter(double seconds);
    void ShowGuidePanel(bool show);
    void PutLiftedTileBack();
    // A world point of the board in canvas units; and world lengths as canvas lengths.
    eng::Vec2 ToCanvas(eng::Vec2 world) const;
    float CanvasPerWorldUnit() const;

    GameScene& scene_;
    std::weak_ptr<eng::Node> panel_;
    TileEntity* lifted_ = nullptr;
    int liftedOrder_ = 0;  // the lifted tile's own drawing order
};

}  // namespace board
