// The player record: every value the game remembers about the player, one typed property
// per persisted key of the PrefsStore, the run-time values every feature shares, the
// start-of-run step Init and the start-of-day reset UpdataDay. One shared instance per World,
// reached through instance(); every property reads and writes the store directly.
//
// Property convention: a persisted key K of type T reads as `T K() const` and is written by
// `void SetK(T)`, which stores the value and then runs the key's side effects. The default a
// key reads before it was ever stored is given in brackets after its comment.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Observable.h"
#include "engine/Sequence.h"
#include "util/DateTime.h"

namespace player {

// One score record of a failed run.
struct RecordData {
    int level = 0;
    int score = 0;
    int restarts = 0;  // ReStartGameTimes when the run failed
    bool operator==(const RecordData&) const = default;
};

class MyGameInfo {
  public:
    static MyGameInfo& instance();

    // ---- run-time values (not stored) ----
    util::DateTime today;      // the server date-time taken by Init
    bool isVedioing = true;    // an advert or a host screen is in front of the game
    bool isOpenRed = false;    // a red-envelope claim dialog is open
    std::string levelAndTurn;  // "{level}_{ReStartGameTimes}" of the current level
    int currPropDay = 1;       // new-user day index 1..7, set by Init
    int difficultyOneL = 5;
    int difficultyAddStartL = 10;
    int difficultyUpdateL = 3;
    std::vector<int> debrisList{5, 10, 5, 10, 5, 10, 20};  // fragments of the 1st..7th phone sign-in
    int maxLottery = 20;                                   // lottery draws per day
    int limitTime = 60;                                    // seconds between two timed red envelopes
    int openStars = 20;                                    // stars needed for the next star box
    int GrowInv = 5;                                       // level interval of the challenge box
    std::vector<RecordData> recordDatas;                   // loaded on first use

    // ---- what changed, for the tuning and the money rules to follow ----
    // The record knows nothing of the workbook or the balance; they subscribe to these
    // (core::World::OnCreate) and keep their own figures in step.
    eng::Event<> onExpChanged;       // VideoExp or LevelExp changed: the user level may move
    eng::Event<> onStarBoxOpened;    // OpenStarBoxs changed: the next star box's threshold
    eng::Event<> onVideoWatched;     // a new AllVideo total: one more rewarded video watched
    eng::Event<> onNewUserProgress;  // a figure of the new-user ladder moved (videos, tasks)
    eng::Event<> onStartOfRun;       // Init, before its day check: the balance does its own
    eng::Event<> onDayTasksChanged;  // UpdateDayTasks: an open task list shows the counters again

    // ---- persisted values ----
    // 0 until the first red envelope was credited, then 1 for ever: every store writes 1. [0]
    int isNew() const;
    void SetisNew(int v);
    // Levels won in total; raises Todaylevel and brings a challenge box every GrowInv levels. [0]
    int Alllevel() const;
    void SetAlllevel(int v);
    // Total rewarded videos as the host reports them; a changed total raises TodayVideo, adds a piggy-bank
    // deposit and checks the new-user ladder. [0]
    int AllVideo() const;
    void SetAllVideo(int v);
    // Cash red envelopes opened in total; a changed total raises TodayCashRed and reports milestones 1, 6, 10
    // to the host. [0]
    int AllCashRed() const;
    void SetAllCashRed(int v);
    // Daily-task rewards claimed today; checks the new-user ladder. [0]
    int TodayHaveGetTasks() const;
    void SetTodayHaveGetTasks(int v);
    // Experience from videos; only values below 230000 are stored; updates the user level. [0]
    int VideoExp() const;
    void SetVideoExp(int v);
    // Experience from levels; only values below 50000 are stored; updates the user level. [0]
    int LevelExp() const;
    void SetLevelExp(int v);
    // Stars towards the next star box; reaching openStars makes a star box ready. [0]
    int StarBoxs() const;
    void SetStarBoxs(int v);
    // 1 while a star box is ready. [0]
    int CanOpenStarBoxs() const;
    void SetCanOpenStarBoxs(int v);
    // Star boxes opened in total; moves the star-box threshold. [0]
    int OpenStarBoxs() const;
    void SetOpenStarBoxs(int v);
    // 1 while a challenge box is ready. [0]
    int CanOpenChallengeBoxs() const;
    void SetCanOpenChallengeBoxs(int v);
    // The box opened and not collected yet: 1 + its BoxType (1 starlight, 2 challenge), 0 none.
    // Set with the box's opening, cleared with its props, so a box whose dialog a killed game
    // never closed opens again instead of being lost. [0]
    int UncollectedBox() const;
    void SetUncollectedBox(int v);
    // 0 once the daily reset ran, 1 once the day's first red envelope is past. [1]
    int isFirstRed() const;
    void SetisFirstRed(int v);
    // Levels won today; raised with Alllevel; reset daily. [0]
    int Todaylevel() const;
    void SetTodaylevel(int v);
    // Rewarded videos today; raised with AllVideo, overwritten by the host's daily count. [0]
    int TodayVideo() const;
    void SetTodayVideo(int v);
    // Cash red envelopes opened today. [0]
    int TodayCashRed() const;
    void SetTodayCashRed(int v);
    // Flying-box rewards taken today. [0]
    int TodayDanglingBox() const;
    void SetTodayDanglingBox(int v);
    // Lottery draws today, as the daily tasks count them. [0]
    int TodayLottery() const;
    void SetTodayLottery(int v);
    // Lottery draws used today against maxLottery. [0]
    int DayLotteryTime() const;
    void SetDayLotteryTime(int v);
    // Advanced boxes opened today. [0]
    int TodayAdvancedBox() const;
    void SetTodayAdvancedBox(int v);
    // Tiles of colour type 0 removed today. [0]
    int RemoveTile1() const;
    void SetRemoveTile1(int v);
    // Tiles of colour type 1 removed today. [0]
    int RemoveTile2() const;
    void SetRemoveTile2(int v);
    // Tiles of colour type 2 removed today. [0]
    int RemoveTile3() const;
    void SetRemoveTile3(int v);
    // Tiles of colour type 3 removed today. [0]
    int RemoveTile4() const;
    void SetRemoveTile4(int v);
    // Single lucky-box draws left today. [3]
    int LuckyOneTimes() const;
    void SetLuckyOneTimes(int v);
    // Ten-fold lucky-box draws left today. [5]
    int LuckyTenTimes() const;
    void SetLuckyTenTimes(int v);
    // Lucky-box draw counter; selects the lucky-box amount row. [1]
    int AllLuckyTenTimes() const;
    void SetAllLuckyTenTimes(int v);
    // Level red envelopes set aside and not yet claimed. [0]
    int HaveClickRed() const;
    void SetHaveClickRed(int v);
    // Days signed in within the current seven-day cycle. [0]
    int SiginTimes() const;
    void SetSiginTimes(int v);
    // Phone sign-ins done (index into debrisList). [0]
    int PhoneSiginTime() const;
    void SetPhoneSiginTime(int v);
    // Phone fragments collected. [0]
    int HaveDebris() const;
    void SetHaveDebris(int v);
    // 1 once stage 1 of the time-limited activity was collected. [0]
    int IsActivity1Get() const;
    void SetIsActivity1Get(int v);
    // 1 once stage 2 of the time-limited activity was collected. [0]
    int IsActivity2Get() const;
    void SetIsActivity2Get(int v);
    // 1 once the versus mode's remote switch loaded the classic scene. [0]
    int IsOpenGame() const;
    void SetIsOpenGame(int v);
    // Challenge boxes opened in total. [0]
    int OpenChallengeBoxs() const;
    void SetOpenChallengeBoxs(int v);
    // Owned bomb props. [1]
    int PropBooms() const;
    void SetPropBooms(int v);
    // Owned colour-change props. [1]
    int PropColors() const;
    void SetPropColors(int v);
    // Owned reshuffle props. [1]
    int PropResetss() const;
    void SetPropResetss(int v);
    // Current difficulty step. [1]
    int difficulty() const;
    void Setdifficulty(int v);
    // Difficulty adjustment state. [0]
    int difficultyAddScore() const;
    void SetdifficultyAddScore(int v);
    // Difficulty adjustment state. [0]
    int difficultyUpdatePro() const;
    void SetdifficultyUpdatePro(int v);
    // Difficulty adjustment state. [0]
    int difficultyUpdateScore() const;
    void SetdifficultyUpdateScore(int v);
    // 1 once the classic tutorial was shown (the swap-mode tutorial shares the key). [0]
    int isHaveGuide() const;
    void SetisHaveGuide(int v);
    // Times the run was restarted from level 1. [0]
    int ReStartGameTimes() const;
    void SetReStartGameTimes(int v);
    // 1 once the player restarted at least once. [0]
    int IsFailding() const;
    void SetIsFailding(int v);
    // Score of the current run. [0]
    int GameScore() const;
    void SetGameScore(int v);
    // Best score. [0]
    int GameMaxScore() const;
    void SetGameMaxScore(int v);
    // The swap-mode tutorial flag: the same key as isHaveGuide.
    int isMajiaGuide() const;
    void SetisMajiaGuide(int v);
    // Yuan collected in the lucky box. [0]
    float LuckyRmb() const;
    void SetLuckyRmb(float v);
    // Yuan balance of the withdraw entry dialog (key "RMB"). [0]
    float GameRmb() const;
    void SetGameRmb(float v);
    // New-user ladder balance in yuan; reports its bucket to analytics. [88.8]
    float NewManRmb() const;
    void SetNewManRmb(float v);
    // The host's A/B group ["B"].
    std::string ABFlag() const;
    void SetABFlag(const std::string& v);
    // Day of the last start; storing it reports "achieve_daily". [never]
    util::DateTime OnlineDataTime() const;
    void SetOnlineDataTime(const util::DateTime& v);
    // Server date-time of the very first start. [never]
    util::DateTime FristDataTime() const;
    void SetFristDataTime(const util::DateTime& v);
    // Date of the last sign-in. [never]
    util::DateTime SiginDataTime() const;
    void SetSiginDataTime(const util::DateTime& v);
    // Date of the last phone sign-in. [never]
    util::DateTime PhoneDataTime() const;
    void SetPhoneDataTime(const util::DateTime& v);
    // Device time of the last timed red envelope taken. [never]
    util::DateTime LimitClickDataTime() const;
    void SetLimitClickDataTime(const util::DateTime& v);
    // Date the time-limited activity 1 was applied for. [never]
    util::DateTime ActivityDataTime1() const;
    void SetActivityDataTime1(const util::DateTime& v);
    // Date the time-limited activity 2 was applied for. [never]
    util::DateTime ActivityDataTime2() const;
    void SetActivityDataTime2(const util::DateTime& v);

    // ---- composite keys ----
    // "IsGetTodayTask{id}" is 1: daily task row id (0-based) was claimed today.
    bool IsGetTodayTask(int id) const;
    // Marks daily task row id claimed today and raises TodayHaveGetTasks by 1.
    void SetTodayTask(int id);
    // "{id}-{type}" is 1: the new-user reward of day index id and kind type was taken.
    bool IsNewWDGet(int id, const std::string& type) const;
    void GetNewTask(int id, const std::string& type);

    // ---- score records (stored under "Record": best three scores of failed runs) ----
    const std::vector<RecordData>& GetRecord();
    void SetRecord(int level, int score);

    // ---- start of run and of day ----
    // Once per process, when the server time is known: day check, first-start stamps,
    // new-user day index. A second call does nothing.
    void Init();
    // The daily reset of every per-day counter, in its fixed order.
    void UpdataDay();
    static bool IsOneDay(const util::DateTime& day1, const util::DateTime& day2);
    bool IsDaySigin() const;
    bool IsPhoneSigin() const;
    // The daily-task progress may have moved (asked at every end check of a level): tells
    // whoever shows it.
    void UpdateDayTasks() { onDayTasksChanged(); }

    // ---- the key table, for the runner and the tests ----
    struct Property {
        std::string name;  // the property: "GameRmb"
        std::string key;   // its PrefsStore key: "RMB"
        nlohmann::json defaultValue;
        std::function<nlohmann::json(const MyGameInfo&)> get;
        // Through the typed setter (with its side effects). False when the value has the wrong type.
        std::function<bool(MyGameInfo&, const nlohmann::json&)> set;
    };
    static const std::vector<Property>& Properties();
    static const Property* FindProperty(const std::string& nameOrKey);

  private:
    util::DateTime GetDate(const char* key) const;
    void SetDate(const char* key, const util::DateTime& v);
    eng::Task ClearVedioingAfter(double seconds);

    bool initDone_ = false;
    bool recordsLoaded_ = false;
    mutable std::set<std::string> badDateWarned_;
    eng::SequenceOwner sequences_;
};

}  // namespace player
