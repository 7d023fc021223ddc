// The submission of one coin withdrawal: sends its key through the WeChat service, reads the
// server's answer by the result codes it contains, books the withdrawal in the balance, shows
// the success dialog or the refusal, and tells the withdrawal dialog whether to refresh. One
// shared instance per World; it outlives the dialog, so an answer that comes after the dialog
// was closed is still booked (the server has paid by then).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace economy {

class WithdrawFeedback {
  public:
    // Books an accepted withdrawal: key, tier amount in yuan, record state.
    using Booking = std::function<void(const std::string& key, float amount, int state)>;
    // true: the withdrawal dialog refreshes (something was booked).
    using Done = std::function<void(bool refresh)>;

    static WithdrawFeedback& Instance();

    // Submits the withdrawal of `currGold` yuan under `key`. A submission still waiting for
    // its answer is given up: the WeChat service has one answer pair, and the new request takes
    // it over, so whatever answer comes next belongs to the new one.
    void Withdraw(float currGold, const std::string& key, Booking action, Done callBack);
    void ShowText(const std::string& text);

    // A submission is waiting for the server's answer.
    bool Pending() const { return pending_.has_value(); }
    // The submission waiting for its answer is the one of this journal entry.
    bool WaitsFor(int journalId) const { return pending_ && pending_->journal == journalId; }

    // How an answer is read: the first matching rule of the result codes.
    enum class Rule {
        Paid,         // "1" or it contains "213" (accepted for review): success dialog, booked
        OnlyOnce,     // contains "402" or "209": booked as done, with a refusal text
        TooFrequent,  // contains "214": nothing booked
        Failed,       // any other text: nothing booked
        Nothing,      // the empty text (a login ran instead): nothing at all
    };
    static Rule Read(const std::string& answer);

    static constexpr const char* kOnlyOnce = "该额度只能提现1次!";
    static constexpr const char* kTooFrequent = "提现过于频繁，请稍后再试！";
    static constexpr const char* kFailed = "提现失败！";

  private:
    struct Submission {
        int id = 0;
        int journal = 0;  // its entry in the balance's journal of withdrawals sent
        float amount = 0;
        std::string key;
        Booking action;
        Done callBack;
    };
    // The answer to submission `id`; a second answer, or one for a submission given up, is
    // dropped, so one acceptance books once.
    void OnAnswer(int id, const std::string& answer);

    std::optional<Submission> pending_;
    int nextId_ = 1;
};

}  // namespace economy
