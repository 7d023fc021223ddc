// The coin withdrawal dialog ("Popups/LittleWDPopup"): the coins held and their value, one
// toggle per withdrawal tier of the day (in the tier sheet's order, with the withdrawals left
// today on its badge), and the withdraw button, which checks the balance and the quota and
// hands an accepted request to the withdrawal submission. Opened from the claim dialogs'
// withdraw buttons and the level screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/WalletParts.h"
#include "ui/Popup.h"

namespace economy {

class LittleWDPopup : public ui::Popup {
  public:
    LittleWDPopup();
    void Start() override;

    // Fills the coins and the tiers, and selects the first tier with withdrawals left today.
    void UpdateUI();
    void OnWD();

    // The selected tier in yuan; 0 when every tier of the day is used up.
    float currWDIcon = 0.3f;

    // The toggle of a tier amount, or null.
    eng::Toggle* TierToggle(float tier) const;
    eng::Button& WithdrawButton() const { return *btnWD_; }

    static constexpr const char* kQuotaUsedUp = "今日提现名额已达上限！";
    // A withdrawal of this tier was sent and its outcome is still unknown.
    static constexpr const char* kOutcomeUnknown = "该额度上次提现结果确认中，请稍后再试";
    // The withdrawal history is being fetched: the WeChat answer pair is taken.
    static constexpr const char* kHistoryPending = "提现记录刷新中，请稍后再试";

    nlohmann::json Describe() const override;

  private:
    struct Tier {
        float value = 0;
        std::shared_ptr<eng::Toggle> toggle;
    };
    void BuildTiers();
    void ShowCoins();
    void Select(size_t index);
    void Paint(size_t index);
    void OpenHostPage(bool privacy);
    eng::Task HostPageClosesLater();

    std::vector<Tier> tiers_;
    BalanceWatch coinWatch_;
    std::shared_ptr<eng::Node> tierList_;
    std::shared_ptr<eng::Label> txtIcon_, txtRmb_;
    std::shared_ptr<eng::Button> btnClose_, btnRecord_, btnWD_, btnUser_, btnPrivacy_, btnRule_;
    bool filling_ = false;
};

}  // namespace economy
