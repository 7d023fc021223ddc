// The opening dialog of a cash red envelope ("Popups/BigOpenPopup"), shown by the board's cash
// tile. While the cash balance is below 120 yuan it opens without a video and cannot be closed;
// from 120 yuan on it asks for the "cash_hb_video" and can be closed after 2 s.
#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "ui/Popup.h"

namespace economy {

class BigOpenPopup : public ui::Popup {
  public:
    using Action = std::function<void()>;

    BigOpenPopup();
    void Start() override;
    void OnShow(float rmb, Action onOpen);
    void OnOpenClick();
    void OnCloseClick();

    float rmb = 0;

    nlohmann::json Describe() const override;
    // Opens the cash envelope.
    bool AutoplayAction(const ui::AutoplayChoice& choice) override;

  private:
    eng::Task CloseTimer();
    bool NeedsVideo() const;

    Action openCallback_;
    std::shared_ptr<eng::Label> txtRmb_;
    std::shared_ptr<eng::Button> btnOpen_, btnClose_;
    std::shared_ptr<eng::Sprite> videoIcon_;
    bool done_ = false;
};

}  // namespace economy
