/*
 * Keeps no copy of the totals: each read and write goes to the current world's store, where a
 * missing key reads as 0. Deposits and the rollover reuse the setters.
 */
#include "player/PigMoneyData.h"

#include <algorithm>

#include "core/World.h"
#include "host/UmengDisMgr.h"
#include "platform/PrefsStore.h"

namespace player {
namespace {
platform::PrefsStore& Prefs() {
    return core::World::Current().Prefs();
}
}  // namespace

PigMoneyData& PigMoneyData::instance() {
    return core::World::Current().Get<PigMoneyData>();
}

float PigMoneyData::TodayDayPigMoney() const {
    return Prefs().GetFloat("TodayDayPigMoney", 0);
}
void PigMoneyData::SetTodayDayPigMoney(float v) {
    // With 14.5 stored, a deposit of 1 makes 15.5 and is kept as 15.
    Prefs().SetFloat("TodayDayPigMoney", std::min(v, dayMax));
}
float PigMoneyData::LastDayPigMoney() const {
    return Prefs().GetFloat("LastDayPigMoney", 0);
}
void PigMoneyData::SetLastDayPigMoney(float v) {
    Prefs().SetFloat("LastDayPigMoney", v);
}

void PigMoneyData::DayUpdate() {
    // Must precede the reset, or yesterday's total would become 0.
    SetLastDayPigMoney(TodayDayPigMoney());
    SetTodayDayPigMoney(0);
    if (LastDayPigMoney() > 0) host::UmengDisMgr::Instance().CountOnPeoples("cqg_achieve");
}

void PigMoneyData::AddPigMoney(float deposit) {
    SetTodayDayPigMoney(TodayDayPigMoney() + deposit);
}

}  // namespace player
