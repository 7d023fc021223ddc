// The player's red-envelope balances: coins (redIcon) and cash (rmb), the day's withdrawal
// quota per tier, the withdrawal records, and the reward formula GetVideoReward that every
// rewarded red envelope pays by. One shared instance per World; created at the latest by the
// player record's Init; every change is saved to the RecordStore at once.
#pragma once

#include <string>

#include "economy/GameConfigRows.h"
#include "economy/RedData.h"
#include "engine/Observable.h"
#include "engine/Sequence.h"

namespace economy {

class RedWithdrawData {
  public:
    // Loads (or creates) both records, runs the quota's day rollover and subscribes to the
    // withdrawal history of the WeChat service.
    RedWithdrawData();
    ~RedWithdrawData();
    RedWithdrawData(const RedWithdrawData&) = delete;
    RedWithdrawData& operator=(const RedWithdrawData&) = delete;

    static RedWithdrawData& Instance();

    RedData redData;
    RedDayData redDayData;

    // Pulsed (false, then true) after every coin change, cash change and save of redData.
    eng::Observable<bool> GameRedIconUpdate;
    eng::Observable<bool> GameRmbUpdate;
    eng::Observable<bool> PanelNeedUpdate;

    // Coins of one rewarded red envelope now; 1888 for a new player's first one.
    int GetVideoReward();
    void UpdateRedIcon(int add);
    void UpdateRmb(float add);
    // The cash row of the next cash red envelope; null when the sheet has no rows.
    const BigSection* GetRmbConfig() const;
    // The tier row of that amount, or null.
    const ShareRedSchdule* GetWDConfig(float rmb) const;
    // Books a successful coin withdrawal: coins, the tier's remaining count, the record.
    void OnRedIconWD(const std::string& key, float rmb, int state);
    // Adds a record stamped with the device's date-time.
    void OnWithdraw(const std::string& key, float rmb, int state);
    void AddWDRecord(const std::string& key, const std::string& time, float rmb, int state);
    void ClearRecord();

    // The journal of withdrawals sent and not booked yet (kept under kPendingKey).
    std::vector<PendingWithdrawal> pendingWDs;
    // Notes a withdrawal about to be sent; answers its journal id.
    int JournalWithdrawal(float rmb, const std::string& key);
    // Forgets a journal entry; inside the booking's write group it lands with the booking.
    void ClearJournal(int id);
    // A withdrawal of this tier was sent and its outcome is not known yet.
    bool AwaitsOutcome(float rmb) const;
    void SaveData();
    void SaveDayData();

    static constexpr const char* kRedDataKey = "redDataKey";
    static constexpr const char* kRedDayDataKey = "redDayDataKey";
    static constexpr const char* kPendingKey = "redWithdrawPendingKey";

  private:
    void InitData();
    void RefillQuota();
    eng::Task RefreshRevenueAfter(double seconds);
    void SaveJournal();
    // After a whole history replay: books each journalled withdrawal the server shows as
    // accepted, and drops the ones it shows refused or does not show.
    void Reconcile();

    std::vector<ShareRedSchdule> shareRedSchdule_;
    std::vector<BigSection> bigSection_;
    eng::ListenerId addListener_ = 0;
    eng::ListenerId clearListener_ = 0;
    eng::ListenerId historyEndListener_ = 0;
    // The entries of the history being replayed.
    std::vector<RecordsData> replayed_;
    eng::SequenceOwner sequences_;
};

}  // namespace economy
