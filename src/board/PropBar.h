// The HUD's prop corner on the classic level: the prop panel button, whose child "prop" holds
// the Boom, Color and Reset buttons with their counts, and the icons that fly to a button when
// a prop is granted. The classic scene puts it on its canvas; the HUD and the prop dialogs
// reach it through PropBar::Of(scene).
#pragma once

#include <array>
#include <memory>

#include "board/PropType.h"
#include "engine/Node.h"

namespace board {

class GameScene;

class PropBar : public eng::Node {
  public:
    explicit PropBar(GameScene& scene);

    static PropBar* Of(const GameScene& scene);

    std::shared_ptr<eng::Button> btnProp;  // opens and closes the panel
    std::shared_ptr<eng::Node> prop;       // the panel: the three prop buttons
    std::shared_ptr<eng::Button> btnBoom, btnColor, btnReset;
    std::shared_ptr<eng::Label> txtBoom, txtColor, txtReset;

    // The three prop counts as "x" and the count.
    void UpdateProp();
    void OnBoom() { OnPropButton(PropType::Boom); }
    void OnColor() { OnPropButton(PropType::Color); }
    void OnReset() { OnPropButton(PropType::Reset); }
    // Opens or closes the panel; the board takes no taps while it is open.
    void OnProp();
    bool PanelOpen() const { return prop->ActiveSelf(); }

    void MoveToBoom() { MoveTo(PropType::Boom); }
    void MoveToColor() { MoveTo(PropType::Color); }
    void MoveToReset() { MoveTo(PropType::Reset); }

    void Update(double dt) override;

  private:
    void OnPropButton(PropType type);
    void MoveTo(PropType type);
    eng::Button& ButtonOf(PropType type) const;

    GameScene& scene_;
    std::array<std::shared_ptr<eng::Sprite>, 3> flyIcons_;  // by PropType
};

}  // namespace board
