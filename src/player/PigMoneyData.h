// The piggy bank: a small yuan amount collected with every rewarded video, at most 15 yuan a
// day, and yesterday's total kept for the piggy-bank dialog. Both values live in the
// PrefsStore; the day rollover runs from the player record's daily reset.
#pragma once

namespace player {

class PigMoneyData {
  public:
    static PigMoneyData& instance();

    static constexpr float dayMax = 15.f;  // cap of one day's collection in yuan

    // Collected today; every store keeps at most dayMax.
    float TodayDayPigMoney() const;
    void SetTodayDayPigMoney(float v);
    // Collected on the previous day of play.
    float LastDayPigMoney() const;
    void SetLastDayPigMoney(float v);

    // Yesterday := today; today := 0.
    void DayUpdate();
    // One deposit, made whenever the total video count changes; the tuning decides the amount
    // (economy::ConfigMgr::GetPigIcon, which follows the player record's onVideoWatched).
    void AddPigMoney(float deposit);
};

}  // namespace player
