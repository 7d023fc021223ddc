// The piggy-bank dialog ("Popups/PigMoneyPopup", PigMoneyUI): how much the rewarded videos have
// put into the piggy bank. On the first day of play after a day of collecting it shows
// yesterday's total with the collect button; otherwise today's total so far.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "ui/Popup.h"

namespace board {

class PigMoneyUI : public ui::Popup {
  public:
    PigMoneyUI();
    void Start() override;

    nlohmann::json Describe() const override;

  private:
    std::shared_ptr<eng::Label> txtPro_;
    std::shared_ptr<eng::Button> btnGet_, btnClose_;
};

}  // namespace board
