// The result dialog of a cash red envelope ("Popups/BigRewardPopup"): shows the cash balance
// growing by the envelope's yuan and the distance to the 200-yuan withdrawal. The yuan are
// credited once, when the dialog closes, whichever of its two buttons closes it.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Tween.h"
#include "ui/Popup.h"

namespace economy {

class BigRewardPopup : public ui::Popup {
  public:
    BigRewardPopup();
    void Start() override;
    void OnShow(float add);
    void OnCloseClick();

    float adds = 0;
    bool Credited() const { return credited_; }

    nlohmann::json Describe() const override;
    // Takes the cash: the close button.
    bool AutoplayAction(const ui::AutoplayChoice& choice) override;

  private:
    std::shared_ptr<eng::Label> txtHave_, txtAdd_, txtNeed_;
    std::shared_ptr<eng::ImageFill> imgPro_, imgPro2_;
    std::shared_ptr<eng::Button> btnClose_, btnGet_;
    eng::TweenPtr countUp_, barUp_;
    bool credited_ = false;
};

}  // namespace economy
