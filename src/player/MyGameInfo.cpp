/*
 * Maps the player's values onto the preference store, so the properties keep no copy of their own
 * in the object. Macros produce the plain getter and setter pairs; the setters written out by hand
 * store first and may then call other setters, raise events or report to analytics, so one write
 * can move several keys. Init fixes today, which the sign-in checks compare with, and runs the
 * daily reset when the stored day differs. The score list works differently: it is loaded once
 * from the RecordStore, kept in memory and saved whole. Properties offers the typed getters and
 * setters by name, side effects included.
 */
#include "player/MyGameInfo.h"

#include <algorithm>
#include <cmath>

#include "core/World.h"
#include "engine/Log.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "net/GameClock2.h"
#include "platform/Database.h"
#include "platform/PrefsStore.h"
#include "platform/RecordStore.h"
#include "player/PigMoneyData.h"
#include "util/JsonFloat.h"
#include "util/Saturate.h"

namespace player {
namespace {

// The World is looked up on each call, so no reference to a store is held from one World to the
// next.
platform::PrefsStore& Prefs() {
    return core::World::Current().Prefs();
}
host::UmengDisMgr& Umeng() {
    return host::UmengDisMgr::Instance();
}

constexpr const char* kRecordKey = "Record";
// SetRecord cuts the sorted list to this length after each insertion.
constexpr int kMaxRecords = 3;

}  // namespace

// The ad bridge announces what the host did; the record keeps its own flag and experience.
REDTILE_ON_CREATE(host::AdControl, [](host::AdControl& ad) {
    // The record is looked up when the event fires, not when the handler is added.
    ad.onHostScreen.Add([](bool inFront) { MyGameInfo::instance().isVedioing = inFront; });
    ad.onRewardedVideoCompleted.Add([](const std::string& /*ecpm*/) {
        auto& info = MyGameInfo::instance();
        info.isVedioing = false;
        // Going through the typed setter keeps its limit and its event: 100 becomes 150 and
        // subscribers are told, while a sum of 230000 or more is refused and the old value stays.
        info.SetVideoExp(info.VideoExp() + 50);
    });
});

MyGameInfo& MyGameInfo::instance() {
    return core::World::Current().Get<MyGameInfo>();
}

// ---- plain properties: store and read back, nothing else ----

#define REDTILE_STORED_INT(Name, Key, Default, Store) \
    int MyGameInfo::Name() const {                    \
        return Prefs().GetInt(Key, Default);          \
    }                                                 \
    void MyGameInfo::Set##Name(int v) {               \
        Prefs().Store(Key, v);                        \
    }
// The last argument is the name of the PrefsStore method that does the write. It is the only
// difference between these properties and the tile tallies below, which pass SetIntLater.
#define REDTILE_INT_PROPERTY(Name, Key, Default) REDTILE_STORED_INT(Name, Key, Default, SetInt)

// The defaults given here are repeated by hand in the table of Properties(), so a change to one
// has to be made in both places.
REDTILE_INT_PROPERTY(isFirstRed, "isFirstRed", 1)
REDTILE_INT_PROPERTY(Todaylevel, "Todaylevel", 0)
REDTILE_INT_PROPERTY(TodayVideo, "TodayVideo", 0)
REDTILE_INT_PROPERTY(TodayCashRed, "TodayCashRed", 0)
REDTILE_INT_PROPERTY(TodayDanglingBox, "TodayDanglingBox", 0)
REDTILE_INT_PROPERTY(TodayLottery, "TodayLottery", 0)
REDTILE_INT_PROPERTY(DayLotteryTime, "DayLotteryTime", 0)
REDTILE_INT_PROPERTY(TodayAdvancedBox, "TodayAdvancedBox", 0)
// Counted per tile removed, many times a second: written within a second rather than at once
// (a kill may lose the last second of them; they only measure the daily tasks' progress).
#define REDTILE_TALLY_PROPERTY(Name, Key, Default) REDTILE_STORED_INT(Name, Key, Default, SetIntLater)
REDTILE_TALLY_PROPERTY(RemoveTile1, "RemoveTile1", 0)
REDTILE_TALLY_PROPERTY(RemoveTile2, "RemoveTile2", 0)
REDTILE_TALLY_PROPERTY(RemoveTile3, "RemoveTile3", 0)
REDTILE_TALLY_PROPERTY(RemoveTile4, "RemoveTile4", 0)
REDTILE_INT_PROPERTY(LuckyOneTimes, "LuckyOneTimes", 3)
REDTILE_INT_PROPERTY(LuckyTenTimes, "LuckyTenTimes", 5)
REDTILE_INT_PROPERTY(AllLuckyTenTimes, "AllLuckyTenTimes", 1)
REDTILE_INT_PROPERTY(HaveClickRed, "HaveClickRed", 0)
REDTILE_INT_PROPERTY(SiginTimes, "SiginTimes", 0)
REDTILE_INT_PROPERTY(PhoneSiginTime, "PhoneSiginTime", 0)
REDTILE_INT_PROPERTY(HaveDebris, "HaveDebris", 0)
REDTILE_INT_PROPERTY(IsActivity1Get, "IsActivity1Get", 0)
REDTILE_INT_PROPERTY(IsActivity2Get, "IsActivity2Get", 0)
REDTILE_INT_PROPERTY(IsOpenGame, "IsOpenGame", 0)
REDTILE_INT_PROPERTY(OpenChallengeBoxs, "OpenChallengeBoxs", 0)
REDTILE_INT_PROPERTY(UncollectedBox, "UncollectedBox", 0)
REDTILE_INT_PROPERTY(PropBooms, "PropBooms", 1)
REDTILE_INT_PROPERTY(PropColors, "PropColors", 1)
REDTILE_INT_PROPERTY(PropResetss, "PropResetss", 1)
REDTILE_INT_PROPERTY(difficulty, "difficulty", 1)
REDTILE_INT_PROPERTY(difficultyAddScore, "difficultyAddScore", 0)
REDTILE_INT_PROPERTY(difficultyUpdatePro, "difficultyUpdatePro", 0)
REDTILE_INT_PROPERTY(difficultyUpdateScore, "difficultyUpdateScore", 0)
REDTILE_INT_PROPERTY(isHaveGuide, "isHaveGuide", 0)
REDTILE_INT_PROPERTY(ReStartGameTimes, "ReStartGameTimes", 0)
REDTILE_INT_PROPERTY(IsFailding, "IsFailding", 0)
REDTILE_INT_PROPERTY(GameScore, "GameScore", 0)
REDTILE_INT_PROPERTY(GameMaxScore, "GameMaxScore", 0)
REDTILE_INT_PROPERTY(isMajiaGuide, "isHaveGuide", 0)

#undef REDTILE_INT_PROPERTY

float MyGameInfo::LuckyRmb() const {
    return Prefs().GetFloat("LuckyRmb", 0);
}
void MyGameInfo::SetLuckyRmb(float v) {
    Prefs().SetFloat("LuckyRmb", v);
}
float MyGameInfo::GameRmb() const {
    return Prefs().GetFloat("RMB", 0);
}
void MyGameInfo::SetGameRmb(float v) {
    Prefs().SetFloat("RMB", v);
}
std::string MyGameInfo::ABFlag() const {
    return Prefs().GetString("ABFlag", "B");
}
void MyGameInfo::SetABFlag(const std::string& v) {
    Prefs().SetString("ABFlag", v);
}

// ---- date-time properties ----

util::DateTime MyGameInfo::GetDate(const char* key) const {
    // A key that was never stored is normal and stays quiet; only a stored text that does not
    // parse is logged. Callers get MinValue in both cases and cannot tell them apart.
    if (!Prefs().HasKey(key)) return util::DateTime::MinValue();
    auto text = Prefs().GetString(key, "");
    if (auto parsed = util::DateTime::Parse(text)) return *parsed;
    // A damaged stamp must not stop the start-up: treat it as never and say so once.
    if (badDateWarned_.insert(key).second)
        eng::log::Warn("stored date-time {} = '{}' does not parse; treated as never", key, text);
    return util::DateTime::MinValue();
}

void MyGameInfo::SetDate(const char* key, const util::DateTime& v) {
    // A new stamp arms the warning again, so if this key is damaged a second time in the same run
    // it is logged again.
    badDateWarned_.erase(key);
    Prefs().SetString(key, v.ToText());
}

util::DateTime MyGameInfo::OnlineDataTime() const {
    return GetDate("OnlineDataTime");
}
void MyGameInfo::SetOnlineDataTime(const util::DateTime& v) {
    SetDate("OnlineDataTime", v);
    // The count is read at this moment, so a caller that also changes SiginTimes has to store it
    // first if the report is to carry the new number.
    Umeng().CountOnPeoples("achieve_daily", std::to_string(SiginTimes()));
}
util::DateTime MyGameInfo::FristDataTime() const {
    return GetDate("FristDataTime");
}
void MyGameInfo::SetFristDataTime(const util::DateTime& v) {
    SetDate("FristDataTime", v);
}
util::DateTime MyGameInfo::SiginDataTime() const {
    return GetDate("SiginDataTime");
}
void MyGameInfo::SetSiginDataTime(const util::DateTime& v) {
    SetDate("SiginDataTime", v);
}
util::DateTime MyGameInfo::PhoneDataTime() const {
    return GetDate("PhoneDataTime");
}
void MyGameInfo::SetPhoneDataTime(const util::DateTime& v) {
    SetDate("PhoneDataTime", v);
}
util::DateTime MyGameInfo::LimitClickDataTime() const {
    return GetDate("LimitClickDataTime");
}
void MyGameInfo::SetLimitClickDataTime(const util::DateTime& v) {
    SetDate("LimitClickDataTime", v);
}
util::DateTime MyGameInfo::ActivityDataTime1() const {
    return GetDate("ActivityDataTime1");
}
void MyGameInfo::SetActivityDataTime1(const util::DateTime& v) {
    SetDate("ActivityDataTime1", v);
}
util::DateTime MyGameInfo::ActivityDataTime2() const {
    return GetDate("ActivityDataTime2");
}
void MyGameInfo::SetActivityDataTime2(const util::DateTime& v) {
    SetDate("ActivityDataTime2", v);
}

// ---- properties with side effects ----

int MyGameInfo::isNew() const {
    return Prefs().GetInt("isNew", 0);
}
void MyGameInfo::SetisNew(int) {
    Prefs().SetInt("isNew", 1);
}

int MyGameInfo::Alllevel() const {
    return Prefs().GetInt("Alllevel", 0);
}
void MyGameInfo::SetAlllevel(int v) {
    Prefs().SetInt("Alllevel", v);
    // Todaylevel rises by one for each call, whatever the difference between v and the old total,
    // so this setter is to be called once per level won.
    SetTodaylevel(util::SaturatingAdd(Todaylevel(), 1));
    // With GrowInv at 5 the box comes at totals 4, 9, 14 and so on: for v = 4, (4 + 1) % 5 is 0.
    // The test on GrowInv prevents a division by zero, and the 64-bit sum keeps the largest int
    // from overflowing. Without v >= 1, an interval of 1 would bring a box at total 0.
    if (v >= 1 && GrowInv > 0 && (int64_t(v) + 1) % GrowInv == 0) SetCanOpenChallengeBoxs(1);
}

int MyGameInfo::CanOpenChallengeBoxs() const {
    return Prefs().GetInt("CanOpenChallengeBoxs", 0);
}
void MyGameInfo::SetCanOpenChallengeBoxs(int v) {
    Prefs().SetInt("CanOpenChallengeBoxs", v);
    // Clearing the flag is silent. A non-zero store reports levelAndTurn as it stands now, so that
    // text has to describe the current level before the box is made ready.
    if (v != 0) Umeng().CountOnPeoples("tz_box_arrive", levelAndTurn);
}

int MyGameInfo::StarBoxs() const {
    return Prefs().GetInt("StarBoxs", 0);
}
void MyGameInfo::SetStarBoxs(int v) {
    Prefs().SetInt("StarBoxs", v);
    // With openStars at 20, a store of 19 only saves the number and a store of 20 also sets the
    // ready flag. The v > 0 test keeps an empty count from making a box ready if openStars is ever
    // 0. Nothing here clears the flag when the stars drop again; that is left to the caller.
    if (v > 0 && v >= openStars) SetCanOpenStarBoxs(1);
}

int MyGameInfo::CanOpenStarBoxs() const {
    return Prefs().GetInt("CanOpenStarBoxs", 0);
}
void MyGameInfo::SetCanOpenStarBoxs(int v) {
    Prefs().SetInt("CanOpenStarBoxs", v);
    if (v != 0) Umeng().CountOnNumber("star_box_arrive");
}

int MyGameInfo::OpenStarBoxs() const {
    return Prefs().GetInt("OpenStarBoxs", 0);
}
void MyGameInfo::SetOpenStarBoxs(int v) {
    Prefs().SetInt("OpenStarBoxs", v);
    // Raised after the store, so a subscriber that reads OpenStarBoxs gets the new count.
    onStarBoxOpened();
}

int MyGameInfo::AllVideo() const {
    return Prefs().GetInt("AllVideo", 0);
}
void MyGameInfo::SetAllVideo(int v) {
    // The host reports the same total again after every answer: only a new total counts.
    if (v == AllVideo()) return;
    // The new total is stored before anything else, so a repeated report of it made from inside an
    // event handler stops at the check above.
    Prefs().SetInt("AllVideo", v);
    // A changed total counts as one video even if it jumps: going from 10 to 13 raises TodayVideo
    // by 1. Both events follow this line, so their subscribers read the two new figures.
    SetTodayVideo(TodayVideo() + 1);
    onVideoWatched();
    onNewUserProgress();
}

int MyGameInfo::AllCashRed() const {
    return Prefs().GetInt("AllCashRed", 0);
}
void MyGameInfo::SetAllCashRed(int v) {
    if (v == AllCashRed()) return;
    Prefs().SetInt("AllCashRed", v);
    SetTodayCashRed(TodayCashRed() + 1);
    // The milestones are matched by equality, so the total has to land on them exactly: going from
    // 5 to 7 sends nothing for 6. The early return above keeps a repeated store of the same total
    // from sending an event twice.
    if (v == 1)
        host::AdControl::Instance().SubmitEvent1To5(1);
    else if (v == 6)
        host::AdControl::Instance().SubmitEvent1To5(2);
    else if (v == 10)
        host::AdControl::Instance().SubmitEvent1To5(3);
}

int MyGameInfo::TodayHaveGetTasks() const {
    return Prefs().GetInt("TodayHaveGetTasks", 0);
}
void MyGameInfo::SetTodayHaveGetTasks(int v) {
    Prefs().SetInt("TodayHaveGetTasks", v);
    onNewUserProgress();
}

int MyGameInfo::VideoExp() const {
    return Prefs().GetInt("VideoExp", 0);
}
void MyGameInfo::SetVideoExp(int v) {
    // A value at the limit or above is dropped, not cut down to it: with 229990 stored, a store of
    // 230000 leaves 229990 and raises no event.
    if (v >= 230000) return;
    Prefs().SetInt("VideoExp", v);
    onExpChanged();
}

int MyGameInfo::LevelExp() const {
    return Prefs().GetInt("LevelExp", 0);
}
void MyGameInfo::SetLevelExp(int v) {
    // The same rule as for VideoExp with a lower limit: 49999 is stored, 50000 is ignored and
    // subscribers are not told.
    if (v >= 50000) return;
    Prefs().SetInt("LevelExp", v);
    onExpChanged();
}

float MyGameInfo::NewManRmb() const {
    return Prefs().GetFloat("NewManRmb", 88.8f);
}
void MyGameInfo::SetNewManRmb(float v) {
    Prefs().SetFloat("NewManRmb", v);
    // Each bucket is named after its lower bound, which belongs to it, while the upper bound
    // belongs to the next one: 40 reports "40" and the default of 88.8 reports "80". A value that
    // no branch takes keeps "128".
    const char* bucket = "128";
    if (v >= 20 && v < 40)
        bucket = "20";
    else if (v >= 40 && v < 60)
        bucket = "40";
    else if (v >= 60 && v < 80)
        bucket = "60";
    else if (v >= 80 && v < 100)
        bucket = "80";
    else if (v >= 100 && v < 128)
        bucket = "100";
    Umeng().CountOnPeoples("level_fresher", bucket);
}

// ---- composite keys ----

bool MyGameInfo::IsGetTodayTask(int id) const {
    // The id becomes part of the key, as in "IsGetTodayTask3", and a key that is absent reads as
    // not claimed.
    return Prefs().GetInt("IsGetTodayTask" + std::to_string(id), 0) == 1;
}
void MyGameInfo::SetTodayTask(int id) {
    Prefs().SetInt("IsGetTodayTask" + std::to_string(id), 1);
    // The count goes up on each call, even for a row already marked, so a caller has to ask
    // IsGetTodayTask first. The typed setter also raises onNewUserProgress, by which time the mark
    // above is stored.
    SetTodayHaveGetTasks(TodayHaveGetTasks() + 1);
}

bool MyGameInfo::IsNewWDGet(int id, const std::string& type) const {
    return Prefs().GetInt(std::to_string(id) + "-" + type, 0) == 1;
}
void MyGameInfo::GetNewTask(int id, const std::string& type) {
    Prefs().SetInt(std::to_string(id) + "-" + type, 1);
}

// ---- score records ----

const std::vector<RecordData>& MyGameInfo::GetRecord() {
    if (recordsLoaded_) return recordDatas;
    // Set before the load, so a missing or damaged list is looked at, and logged, only once. From
    // then on the list in memory is the one in use, even when it is empty.
    recordsLoaded_ = true;
    recordDatas.clear();
    auto stored = core::World::Current().Records().Load(kRecordKey);
    if (!stored) return recordDatas;
    if (!stored->is_array()) {
        eng::log::Warn("stored score records are not a list; starting with none");
        return recordDatas;
    }
    for (auto& r : *stored) {
        // The order of these tests matters: value() throws on anything but an object, so
        // is_object() comes first. A missing field turns into null, which is not an integer, so
        // past this check both fields are known to exist and to be integers.
        if (!r.is_object() || !r.value("level", nlohmann::json()).is_number_integer() ||
            !r.value("score", nlohmann::json()).is_number_integer()) {
            eng::log::Warn("skipped a damaged score record: {}", r.dump());
            continue;
        }
        // Unlike level and score, this field may be absent or of another type; the record is then
        // kept with 0 restarts.
        const auto restarts = r.value("restarts", nlohmann::json());
        recordDatas.push_back({r["level"].get<int>(), r["score"].get<int>(),
                               restarts.is_number_integer() ? restarts.get<int>() : 0});
    }
    return recordDatas;
}

void MyGameInfo::SetRecord(int level, int score) {
    RecordData record{level, score, ReStartGameTimes()};
    // The stored list has to be in memory before the new entry is added. Without this call, the
    // save below would replace the earlier records with this one alone.
    GetRecord();
    // Records are told apart by score alone: with 500 at level 3 in the list, another 500 at level
    // 7 is dropped and nothing is saved.
    if (std::any_of(recordDatas.begin(), recordDatas.end(), [&](auto& r) { return r.score == score; }))
        return;
    // The entry is added first and the list is cut afterwards, so a low score simply falls off the
    // end. With 900, 500 and 300 stored, a 700 gives 900, 700, 500, 300 after sorting, and the 300
    // is removed. The cut is a loop because a loaded list may hold more than one entry too many.
    recordDatas.push_back(record);
    eng::log::Info("count:{}", recordDatas.size());
    if (recordDatas.size() > 1)
        std::stable_sort(recordDatas.begin(), recordDatas.end(),
                         [](auto& a, auto& b) { return a.score > b.score; });
    while (recordDatas.size() > size_t(kMaxRecords)) recordDatas.pop_back();
    eng::log::Info("count:{}", recordDatas.size());
    // The list is rebuilt from memory, so entries that GetRecord skipped as damaged disappear from
    // the store with this save. The field names have to match those GetRecord reads.
    nlohmann::json list = nlohmann::json::array();
    for (auto& r : recordDatas)
        list.push_back({{"level", r.level}, {"score", r.score}, {"restarts", r.restarts}});
    core::World::Current().Records().Save(kRecordKey, list);
}

// ---- start of run and of day ----

eng::Task MyGameInfo::ClearVedioingAfter(double seconds) {
    co_await eng::Wait(seconds);
    isVedioing = false;
}

void MyGameInfo::Init() {
    if (initDone_) {
        eng::log::Info("MyGameInfo.Init ran already in this run");
        return;
    }
    // Set before the work begins, so a call to Init from an onStartOfRun subscriber returns at
    // once instead of starting over.
    initDone_ = true;
    // Nothing in this class moves today afterwards, so the checks below and the sign-in checks all
    // measure against the same moment. It is set before onStartOfRun so that subscribers can read
    // it.
    today = net::GameClock2::GameClock().AnnouncedTime();
    // The balance records do their own day check when they are created.
    onStartOfRun();
    // A stamp that does not parse also reads as never and takes this branch. UpdataDay is not run
    // here, so keys not yet stored keep their defaults; isFirstRed, for one, reads 1, while a
    // daily reset would make it 0.
    if (OnlineDataTime().IsNever()) {
        SetOnlineDataTime(today);
        SetFristDataTime(today);
        SetABFlag(host::AdControl::Instance().GetABFlag());
    } else if (!IsOneDay(today, OnlineDataTime())) {
        // One store write: a game killed halfway would reset again at its next start and move
        // the piggy bank's already-zeroed day onto yesterday's savings, losing them.
        platform::Database::WriteGroup newDay(core::World::Current().Db());
        // This branch runs for a different calendar date in either direction, so a clock that has
        // gone back resets as well. The stamp that follows marks the reset as done for today, so
        // both calls have to stay within the scope of newDay.
        UpdataDay();
        SetOnlineDataTime(today);
    }
    // isVedioing starts out true, so this clears it if no host event has done so within the first
    // five seconds.
    sequences_.StartSequence(ClearVedioingAfter(5.0), "isVedioing off after start");
    // Whole days since the first start: the day index moves every full 24 hours, not at midnight.
    int64_t days = today.MillisecondsSince(FristDataTime()) / 86'400'000;
    // The first 24 hours are day 1. After 30 hours one whole day has passed, which gives 2; after
    // 6 days the index is 7 and stays there. The lower bound covers a clock that stands before the
    // first start: -2 days would give -1 and becomes 1.
    currPropDay = static_cast<int>(std::clamp<int64_t>(days + 1, 1, 7));
    host::AdControl::Instance().GetLevelID([](const std::string&) {});
}

void MyGameInfo::UpdataDay() {
    SetDayLotteryTime(0);
    SetTodaylevel(0);
    // The daily figure is set directly and not through SetAllVideo, so the total stays as it is
    // and no watched video is announced.
    SetTodayVideo(0);
    SetTodayCashRed(0);
    SetTodayDanglingBox(0);
    // This setter raises onNewUserProgress in the middle of the reset. Its subscribers already see
    // the level, video and cash counts at zero, but the lottery and tile counts still hold the old
    // day's values.
    SetTodayHaveGetTasks(0);
    SetTodayLottery(0);
    SetTodayAdvancedBox(0);
    SetRemoveTile1(0);
    SetRemoveTile2(0);
    SetRemoveTile3(0);
    SetRemoveTile4(0);
    SetisFirstRed(0);
    PigMoneyData::instance().DayUpdate();
    // The two draw allowances go back to full, not to zero. The numbers equal the defaults of the
    // properties and need to change together with them.
    SetLuckyOneTimes(3);
    SetLuckyTenTimes(5);
    // An absent key reads as not claimed, so deleting is enough. The loop covers ids 0 to 9 only;
    // a task row with a higher id needs a higher bound here, or its mark stays from day to day.
    for (int i = 0; i < 10; ++i) Prefs().DeleteKey("IsGetTodayTask" + std::to_string(i));
}

bool MyGameInfo::IsOneDay(const util::DateTime& day1, const util::DateTime& day2) {
    // This compares calendar dates, not a span of time: 23:59 and 00:01 two minutes later are
    // different days, while 00:01 and 23:59 of the same date are one.
    return day1.Year() == day2.Year() && day1.Month() == day2.Month() && day1.Day() == day2.Day();
}

bool MyGameInfo::IsDaySigin() const {
    // The answer depends on today, so it has a meaning only after Init has run.
    return IsOneDay(today, SiginDataTime());
}
bool MyGameInfo::IsPhoneSigin() const {
    return IsOneDay(today, PhoneDataTime());
}

// ---- the key table ----

const std::vector<MyGameInfo::Property>& MyGameInfo::Properties() {
// Each entry wraps the typed getter and setter of one property, and the type is tested before the
// setter runs, so a refused value changes nothing. The integer test is strict: 5 is accepted,
// while 5.0, true and "5" are refused.
#define REDTILE_INT(Name, Key, Default)                                              \
    Property {                                                                       \
#Name, Key, Default, [](const MyGameInfo& m) { return nlohmann::json(m.Name()); }, \
             [](MyGameInfo& m, const nlohmann::json& v) {                                    \
                 if (!v.is_number_integer()) return false;                                   \
                 m.Set##Name(v.get<int>());                                                  \
                 return true;                                                                \
             } \
    }
// Any JSON number is accepted here, so a plain 5 can be set as well as 5.5.
#define REDTILE_FLOAT(Name, Key, Default)                                                             \
    Property {                                                                                        \
#Name, Key, Default, [](const MyGameInfo& m) { return nlohmann::json(util::JsonFloat(m.Name())); }, \
             [](MyGameInfo& m, const nlohmann::json& v) {                                    \
                 if (!v.is_number()) return false;                                           \
                 m.Set##Name(v.get<float>());                                                \
                 return true;                                                                \
             } \
    }
#define REDTILE_TEXT(Name, Key, Default)                                             \
    Property {                                                                       \
#Name, Key, Default, [](const MyGameInfo& m) { return nlohmann::json(m.Name()); }, \
             [](MyGameInfo& m, const nlohmann::json& v) {                                    \
                 if (!v.is_string()) return false;                                           \
                 m.Set##Name(v.get<std::string>());                                          \
                 return true;                                                                \
             } \
    }
// A date takes one argument because its key is the same as its name. The text is parsed before the
// setter is called, so one that does not parse returns false and leaves the stored stamp alone.
#define REDTILE_DATE(Name)                                                                  \
    Property {                                                                              \
#Name, #Name, util::DateTime::MinValue().ToText(),                                        \
             [](const MyGameInfo& m) { return nlohmann::json(m.Name().ToText()); },                    \
             [](MyGameInfo& m, const nlohmann::json& v) {                                              \
                 if (!v.is_string()) return false;                                                     \
                 auto d = util::DateTime::Parse(v.get<std::string>());                                 \
                 if (!d) return false;                                                                 \
                 m.Set##Name(*d);                                                                      \
                 return true;                                                                          \
             } \
    }
    // Built on the first call and kept from then on, which is why FindProperty can hand out
    // pointers into it. A new property needs a line here to be found by name. A true result from
    // set means that the type fitted, not that the value was stored as given: VideoExp drops
    // 230000, and isNew stores 1 even when given 0.
    static const std::vector<Property> table{
        REDTILE_INT(isNew, "isNew", 0),
        REDTILE_INT(Alllevel, "Alllevel", 0),
        REDTILE_INT(AllVideo, "AllVideo", 0),
        REDTILE_INT(AllCashRed, "AllCashRed", 0),
        REDTILE_INT(TodayHaveGetTasks, "TodayHaveGetTasks", 0),
        REDTILE_INT(VideoExp, "VideoExp", 0),
        REDTILE_INT(LevelExp, "LevelExp", 0),
        REDTILE_INT(StarBoxs, "StarBoxs", 0),
        REDTILE_INT(CanOpenStarBoxs, "CanOpenStarBoxs", 0),
        REDTILE_INT(OpenStarBoxs, "OpenStarBoxs", 0),
        REDTILE_INT(CanOpenChallengeBoxs, "CanOpenChallengeBoxs", 0),
        REDTILE_INT(UncollectedBox, "UncollectedBox", 0),
        REDTILE_INT(isFirstRed, "isFirstRed", 1),
        REDTILE_INT(Todaylevel, "Todaylevel", 0),
        REDTILE_INT(TodayVideo, "TodayVideo", 0),
        REDTILE_INT(TodayCashRed, "TodayCashRed", 0),
        REDTILE_INT(TodayDanglingBox, "TodayDanglingBox", 0),
        REDTILE_INT(TodayLottery, "TodayLottery", 0),
        REDTILE_INT(DayLotteryTime, "DayLotteryTime", 0),
        REDTILE_INT(TodayAdvancedBox, "TodayAdvancedBox", 0),
        REDTILE_INT(RemoveTile1, "RemoveTile1", 0),
        REDTILE_INT(RemoveTile2, "RemoveTile2", 0),
        REDTILE_INT(RemoveTile3, "RemoveTile3", 0),
        REDTILE_INT(RemoveTile4, "RemoveTile4", 0),
        REDTILE_INT(LuckyOneTimes, "LuckyOneTimes", 3),
        REDTILE_INT(LuckyTenTimes, "LuckyTenTimes", 5),
        REDTILE_INT(AllLuckyTenTimes, "AllLuckyTenTimes", 1),
        REDTILE_INT(HaveClickRed, "HaveClickRed", 0),
        REDTILE_INT(SiginTimes, "SiginTimes", 0),
        REDTILE_INT(PhoneSiginTime, "PhoneSiginTime", 0),
        REDTILE_INT(HaveDebris, "HaveDebris", 0),
        REDTILE_INT(IsActivity1Get, "IsActivity1Get", 0),
        REDTILE_INT(IsActivity2Get, "IsActivity2Get", 0),
        REDTILE_INT(IsOpenGame, "IsOpenGame", 0),
        REDTILE_INT(OpenChallengeBoxs, "OpenChallengeBoxs", 0),
        REDTILE_INT(PropBooms, "PropBooms", 1),
        REDTILE_INT(PropColors, "PropColors", 1),
        REDTILE_INT(PropResetss, "PropResetss", 1),
        REDTILE_INT(difficulty, "difficulty", 1),
        REDTILE_INT(difficultyAddScore, "difficultyAddScore", 0),
        REDTILE_INT(difficultyUpdatePro, "difficultyUpdatePro", 0),
        REDTILE_INT(difficultyUpdateScore, "difficultyUpdateScore", 0),
        REDTILE_INT(isHaveGuide, "isHaveGuide", 0),
        REDTILE_INT(ReStartGameTimes, "ReStartGameTimes", 0),
        REDTILE_INT(IsFailding, "IsFailding", 0),
        REDTILE_INT(GameScore, "GameScore", 0),
        REDTILE_INT(GameMaxScore, "GameMaxScore", 0),
        REDTILE_INT(isMajiaGuide, "isHaveGuide", 0),
        REDTILE_FLOAT(LuckyRmb, "LuckyRmb", 0.0),
        REDTILE_FLOAT(GameRmb, "RMB", 0.0),
        REDTILE_FLOAT(NewManRmb, "NewManRmb", 88.8),
        REDTILE_TEXT(ABFlag, "ABFlag", "B"),
        REDTILE_DATE(OnlineDataTime),
        REDTILE_DATE(FristDataTime),
        REDTILE_DATE(SiginDataTime),
        REDTILE_DATE(PhoneDataTime),
        REDTILE_DATE(LimitClickDataTime),
        REDTILE_DATE(ActivityDataTime1),
        REDTILE_DATE(ActivityDataTime2),
    };
#undef REDTILE_INT
#undef REDTILE_FLOAT
#undef REDTILE_TEXT
#undef REDTILE_DATE
    return table;
}

const MyGameInfo::Property* MyGameInfo::FindProperty(const std::string& nameOrKey) {
    // All names are tried before any key, so a name wins even if an earlier entry has the same
    // text as its key. "RMB" is no property's name, so the second pass finds it as the key of
    // GameRmb. Where two entries share a key, as with "isHaveGuide", the second one can be reached
    // only by its own name, isMajiaGuide. A text that matches neither gives a null pointer, which
    // the caller has to check.
    for (auto& p : Properties())
        if (p.name == nameOrKey) return &p;
    for (auto& p : Properties())
        if (p.key == nameOrKey) return &p;
    return nullptr;
}

}  // namespace player
