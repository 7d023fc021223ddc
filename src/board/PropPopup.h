// The prop panel ("Popups/PropPopup") shown while the Boom or Color prop waits for the
// player's target: its title and line, the bomb marker over the chosen 3 × 3 block, or the
// arrow and the colour buttons next to the chosen tile. Opened without darkening by
// GameScene::OnProp; its back buttons cancel the prop (GameScene::EndProp), which closes it.
#pragma once

#include <array>
#include <memory>

#include "board/PropType.h"
#include "engine/Node.h"
#include "ui/Popup.h"

namespace board {

class GameScene;
class TileEntity;

class PropPopup : public ui::Popup {
  public:
    static constexpr float inv = 80;  // width of one colour button, in the placement rule's units

    PropPopup();
    void Start() override;
    void Update(double dt) override;
    // Autoplay leaves a prop as the back button does: the prop ends unused, nothing is spent.
    bool AutoplayAction(const ui::AutoplayChoice& choice) override;

    void OnOpen(PropType pType);
    // Puts the bomb marker over a tile (the tile's canvas position plus (60, 60)).
    void ChoiceBoomTile(const TileEntity& tile);
    // Puts the arrow and the colour list next to the tile in column col and hides the
    // button of the tile's own colour.
    void ChoiceColorTile(const TileEntity& tile, int col);
    void ClickColor(int type);

    // The colour buttons on show, in order (the runner and tests read them).
    std::vector<int> OfferedColors() const;
    int ColorCount() const { return colorCount_; }

    std::shared_ptr<eng::Node> bomb, color;
    std::shared_ptr<eng::Sprite> imgBoom, imgArrow;
    std::shared_ptr<eng::Node> list;
    std::array<std::shared_ptr<eng::Button>, 6> blocks;
    std::shared_ptr<eng::Label> txtTitle, txtDesc;
    std::shared_ptr<eng::Sprite> bar;
    std::shared_ptr<eng::Button> btnBack, btnBack2;

  private:
    GameScene* Scene() const;
    eng::Vec2 CanvasPositionOf(const TileEntity& tile) const;
    void LayOutList();

    int colorCount_ = 0;
    int hiddenColor_ = -1;
};

}  // namespace board
