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
    // One deposit of the configured amount, made whenever the total video count changes.
    // (The application manager's AddPigMoney: it lives here so the player record can reach it.)
    void AddPigMoney();
};

}  // namespace player
