// The success dialog of a withdrawal ("Popups/WithdrawSucceedUI"): the amount, the state of the
// transfer, and a progress bar that fills in two steps around an interstitial before the
// message advert shows. Opened by the withdrawal submission when the server accepted.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/Popup.h"

namespace economy {

class WithdrawSucceedUI : public ui::Popup {
  public:
    WithdrawSucceedUI();
    void Start() override;

    // The amount as paid.
    void OnShow(const std::string& text);
    // The amount accepted for review: "(审核中)" after it, and the review state.
    void OnShow2(const std::string& text);

    static constexpr const char* kUnderReview = "商家转账审核中";

    nlohmann::json Describe() const override;

  private:
    eng::Task FillBar();
    void OnClose();

    std::shared_ptr<eng::Label> txtMoney_, txtState_;
    std::shared_ptr<eng::Node> proGroup_;
    std::shared_ptr<eng::ImageFill> bar_;
    std::shared_ptr<eng::Button> btnClose_, btnClose2_, btnIcon_;
};

}  // namespace economy
