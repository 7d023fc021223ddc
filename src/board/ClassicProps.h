// The helps around the classic board, as one part of the classic scene: the idle hint, the
// reshuffle offer and the three props (Boom, Color, Reset). It holds their state and runs
// their timed steps (the reshuffle, Boom's gravity) as its own sequences, which the scene stops
// at every level start. It reads and rearranges the scene's board only through the scene's
// board operations, and hands removed tiles back through DestroyTileEntity, as a tap does.
//
// The scene keeps the entry points the rest of the game calls (GameScene::OnProp, EndProp,
// OnChangeColor, OnResetProp, ResetStar, HighlightRandomMatch); they lead here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/PropType.h"
#include "engine/Sequence.h"

namespace board {

class GameScene;
class PropPopup;
class TileEntity;

class ClassicProps : public eng::SequenceOwner {
  public:
    explicit ClassicProps(GameScene& scene) : scene_(scene) {}

    // ---- hint ----
    bool suggestedMatch = false;                       // a hint is showing
    std::vector<TileEntity*> suggestedMatchBlocks;     // the hinted group
    std::vector<std::vector<TileEntity*>> listGroups;  // groups found by the last hint search

    // ---- props ----
    bool isProping = false;  // a prop is being applied; taps choose its target
    PropType propType = PropType::Boom;
    TileEntity* choiceTile = nullptr;     // the prop's confirmed target
    std::vector<TileEntity*> listChoice;  // the tiles the prop will act on (highlighted)
    std::weak_ptr<PropPopup> propPopup;   // the open prop panel
    bool isReset = false;                 // the reshuffle offer was shown in this level

    // Puts the HUD's prop corner on the scene's canvas (once).
    void SetUp();
    // A new level: pending steps end, a prop being chosen is cancelled, the hint and the
    // reshuffle offer belong to the level that ends.
    void LevelReset();

    // Every group on the board, walking the cells in index order.
    std::vector<std::vector<TileEntity*>> FindGroups() const;
    void HighlightRandomMatch();
    // The first touch after a hint puts its tiles back at rest.
    void ClearHint();
    // The reshuffle part of the periodic check: offers "Popups/ResetStarPopup" once a level.
    void CheckResetOffer();
    // The score below which the reshuffle is offered: the level's goal.
    int32_t ResetOfferThreshold() const;

    void OnProp(PropType type);
    // A tap on a board tile while a prop is being applied.
    void OnTarget(TileEntity& tile);
    void ChoiceBoomProp(TileEntity* tile);
    void ChoiceColorProp(TileEntity* tile, int index);
    void GetBoomMatches(TileEntity* go, std::vector<TileEntity*>& matchedTiles);
    void DestoryBoomTiles();
    void OnChangeColor(int type);
    TileEntity* ChangeTile(TileEntity* tileobj, int type);
    void OnResetProp();
    void ResetStar();
    void EndProp();

  private:
    TileEntity* FirstOccupied() const;
    void HideChoice();
    eng::Task ResetStarAsync();

    GameScene& scene_;
};

}  // namespace board
