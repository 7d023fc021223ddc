// The cash withdrawal dialog ("Popups/BigWDPopup"): the cash balance against its single
// 200-yuan threshold, and the player's user level with its experience bar. Below the threshold
// the withdraw button says what is missing; at it, a hint tells the player what happens next.
// Opened from the level screen.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "economy/WalletParts.h"
#include "ui/Popup.h"

namespace economy {

class BigWDPopup : public ui::Popup {
  public:
    BigWDPopup();
    void Start() override;

    void OnWithdraw();
    void OnClose();

    static constexpr float kThreshold = 200.f;
    static constexpr const char* kNotEnough = "金额不足，无法提现！";

    nlohmann::json Describe() const override;

  private:
    void ShowCash();

    BalanceWatch cashWatch_;
    std::shared_ptr<eng::Label> txtRmb_, txtRemain_, txtLv_, txtLevel_;
    std::shared_ptr<eng::ImageFill> bar_, levelBar_;
    std::shared_ptr<eng::Node> hint_;
    std::shared_ptr<eng::Button> btnClose_, btnWD_;
};

}  // namespace economy
