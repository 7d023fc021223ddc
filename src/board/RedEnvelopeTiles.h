// The red-envelope tiles of the classic level, as one part of the classic scene: which levels
// and cells carry marks, what removing a marked tile opens, and the coin flights played when
// rewards are credited. The flights are its own timed sequences, which the scene stops at every
// level start.
//
// The scene keeps the entry points the rest of the game calls (GameScene::CheckReplaceRed,
// ClickRedTile, ClickRedTile2, RedAnim2, ShowPigAnim2); they lead here.
#pragma once

#include "board/BoardEnums.h"
#include "engine/Math.h"
#include "engine/Sequence.h"

namespace board {

class GameScene;
class ObjectPool;

class RedEnvelopeTiles : public eng::SequenceOwner {
  public:
    explicit RedEnvelopeTiles(GameScene& scene) : scene_(scene) {}

    // ---- the marks ----
    void CheckReplaceRed();
    int GetRedIndex1();  // a Block1 or Block3 cell; -1 when the board has none
    int GetRedIndex2();  // a Block2 or Block4 cell; -1 when the board has none
    void CreateRedTile(int index);
    void CreateRedTile2(int index);

    // ---- the envelopes of removed marked tiles ----
    // The bubble red envelope: lost when any dialog is open.
    void ClickRedTile();
    // The cash red envelope: opens whatever is open.
    void ClickRedTile2();
    // The claims of the bubble and the cash envelope, each one sequence of this part.
    eng::Task ClaimBubbleRed();
    eng::Task ClaimCashRed(float fm, float hb);

    // ---- coin flights to the HUD's counters ----
    void RedAnim2();
    eng::Task PigAnim();
    void ShowPigAnim2();
    eng::Task PosAnim(int id, eng::Vec2 pos);
    void ShowPos(int id, float x, float y, float z);

  private:
    int DrawRedCell(BlockType a, BlockType b, const char* kind);
    eng::Task FlyIcons(ObjectPool& pool, int kind, eng::Vec2 to);
    // Where the coin flights land: the HUD's balances and total, in the text canvas's space.
    void PublishFlyTargets();

    GameScene& scene_;
};

}  // namespace board
