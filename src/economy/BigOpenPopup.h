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
    // A flow that awaits the close (`co_await popup->Closed()`, then Opened()) passes no action.
    void OnShow(float rmb, Action onOpen = {});
    void OnOpenClick();
    void OnCloseClick();

    float rmb = 0;
    // True once the player opened it (after its video when it asks for one).
    bool Opened() const { return opened_; }

    nlohmann::json Describe() const override;
    // Opens the cash envelope.
    bool AutoplayAction(const ui::AutoplayChoice& choice) override;

  private:
    eng::Task CloseTimer();
    eng::Task OpenAfterVideo();
    void Open();
    bool NeedsVideo() const;

    Action openCallback_;
    std::shared_ptr<eng::Label> txtRmb_;
    std::shared_ptr<eng::Button> btnOpen_, btnClose_;
    std::shared_ptr<eng::Sprite> videoIcon_;
    bool done_ = false;
    bool opened_ = false;
    ui::AutoplayVideo autoplayVideo_;
};

}  // namespace economy
