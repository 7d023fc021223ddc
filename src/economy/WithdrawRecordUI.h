// The withdrawal records ("Popups/WithdrawRecordUI"): the player's id, one row per record
// (amount, time, state of the transfer) and a refresh that replays the server's history into
// the balance's records. Opened from the coin withdrawal dialog with the balance's own list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/RedData.h"
#include "ui/Popup.h"

namespace economy {

class WithdrawRecordUI : public ui::Popup {
  public:
    WithdrawRecordUI();
    void Start() override;

    // Keeps the list to show (the balance's records; null is ignored) and fills.
    void OnOpen(const std::vector<RecordsData>* records);
    void Refresh();

    // The text shown for a record state.
    static const char* StateText(int state);
    // Rows that fit the dialog; a longer list shows its latest records.
    static constexpr size_t kMaxRows = 8;

    nlohmann::json Describe() const override;

  private:
    void Fill();
    eng::Task UnlockRefreshLater();

    const std::vector<RecordsData>* records_ = nullptr;
    std::vector<std::shared_ptr<eng::Node>> rows_;
    std::shared_ptr<eng::Node> list_, template_;
    std::shared_ptr<eng::Label> txtEmpty_, txtUserId_, txtMore_;
    std::shared_ptr<eng::Button> btnClose_, btnRefresh_, btnOther_;
};

}  // namespace economy
