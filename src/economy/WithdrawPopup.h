// The withdraw entry dialog ("Popups/WithdrawPopup"): the yuan balance the player record keeps
// ("RMB"). Its withdraw button only encourages the player to play on. Opened from the level
// screen's withdraw button.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "ui/Popup.h"

namespace economy {

class WithdrawPopup : public ui::Popup {
  public:
    WithdrawPopup();
    void Start() override;

    static constexpr const char* kPlayOn = "余额不足，继续游戏，赚取红包！";

    nlohmann::json Describe() const override;

  private:
    std::shared_ptr<eng::Label> txtRmb_;
    std::shared_ptr<eng::Button> btnClose_, btnWD_;
};

}  // namespace economy
