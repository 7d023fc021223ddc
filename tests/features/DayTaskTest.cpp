// The task list and the seven-day sign-in on the level screen, through the runner: the order of
// the rows (claimable first with the finger, claimed last), the counters each kind reads, rows
// of unknown kinds left alone, the week's restart after the seventh day, and claims that pay
// once and only after their video.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "player/MyGameInfo.h"
#include "support/DailyRunner.h"

namespace {

using nlohmann::json;
using testing_support::DailyRunner;
using testing_support::WorkbookDir;

constexpr const char* kTasks = "Popups/DayTaskPopup";
constexpr const char* kSigin = "Popups/SiginPopup";

// Looks a row up by its task index, because its place in the list depends on the sorting. The
// dialog must hold "rows". With no match the result is JSON null, and reading a field of it gives
// null again, so a comparison with real text fails instead of crashing.
json Row(const json& dialog, int index) {
    for (auto& r : dialog["rows"])
        if (r["index"] == index) return r;
    return nullptr;
}

// Gives the row's place counted from 0 at the top, or -1 when the index is absent, so a lost row
// cannot pass for the first one.
int Place(const json& dialog, int index) {
    auto& rows = dialog["rows"];
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k]["index"] == index) return int(k);
    return -1;
}

// True once at least one analytics entry carries this key; the entry's other fields are not
// compared.
bool Counted(const json& state, const std::string& key) {
    auto& a = state["analytics"];
    return std::any_of(a.begin(), a.end(), [&](auto& e) { return e["key"] == key; });
}

// Both cases start with seven sign-ins stored and differ in the date of the last one. Signed
// yesterday, the week restarts at 1/7 with no slot signed and slot 0 as today's. Signed earlier
// today, it stays at 7/7 with seven signed slots and none picked out as today's.
TEST(SignIn, AfterTheSeventhDayTheWeekStartsAgainUnlessTheSeventhWasToday) {
    struct Case {
        bool signedToday;
        const char* day;
        int signedSlots;
        int todaySlot;  // -1: none picked out
    };
    for (auto c : {Case{false, "每日签到:1/7天", 0, 0}, Case{true, "每日签到:7/7天", 7, -1}}) {
        SCOPED_TRACE(c.signedToday);
        DailyRunner r;
        r.Prefs({{"SiginTimes", 7},
                 {"SiginDataTime", c.signedToday ? "2026/12/24 08:00:00" : "2026/12/23 20:00:00"}});
        // Both dialogs are opened in turn on the same runner, so the second one must agree with
        // whatever state the first one left behind.
        for (auto* path : {kTasks, kSigin}) {
            SCOPED_TRACE(path);
            r.Open(path);
            auto dialog = r.Dialog(path);
            // The day label is compared only where the dialog reports one; the slots are checked
            // for both.
            if (dialog.contains("day")) {
                EXPECT_EQ(dialog["day"], c.day);
            }
            int signedSlots = 0, today = -1;
            for (size_t i = 0; i < dialog["slots"].size(); ++i) {
                // Adds 1 for a signed slot and 0 for an unsigned one. A value that is not a
                // boolean throws here, so a changed report format fails the test.
                signedSlots += dialog["slots"][i]["signed"].get<bool>();
                if (dialog["slots"][i]["today"] == true) today = int(i);
            }
            EXPECT_EQ(signedSlots, c.signedSlots);
            EXPECT_EQ(today, c.todaySlot);
            r.Click(std::string(path) + "/btnClose");
        }
        // Read from the stored progress and not from a dialog: the restart has to reset the count
        // itself to 0, not just the text on screen.
        EXPECT_EQ(r.State()["daily"]["signins"], c.signedToday ? 7 : 0);
    }
}

// Five levels won today meet the levels task's target of 5, so row 1 can be claimed. The wheel's
// row 2 counts as claimed beforehand, and row 3 has no progress. That puts the three button states
// side by side in one list.
TEST(DayTasks, AFinishedTaskComesFirstWithTheFingerForThreeSecondsAndAClaimedOneLast) {
    DailyRunner r;
    r.Prefs({{"Todaylevel", 5}, {"TodayLottery", 3}});
    // Set before the list opens, so that its first sorting already knows about the claim.
    player::MyGameInfo::instance().SetTodayTask(2);  // the wheel's task was claimed today
    r.Open(kTasks);
    // The dialog is taken out of this same state, so the row-for-row comparison further down looks
    // at a single moment.
    auto s = r.State();
    auto dialog = DailyRunner::Popup(s, kTasks);
    EXPECT_EQ(Place(dialog, 1), 0) << "the finished levels task leads";
    EXPECT_EQ(Place(dialog, 2), int(dialog["rows"].size()) - 1) << "the claimed wheel task ends the list";
    auto levels = Row(dialog, 1);
    EXPECT_EQ(levels["button"], "领取");
    EXPECT_EQ(levels["progress"], "5/5");
    EXPECT_EQ(levels["finger"], true);
    auto wheel = Row(dialog, 2);
    EXPECT_EQ(wheel["button"], "已完成");
    EXPECT_EQ(wheel["enabled"], false);
    EXPECT_EQ(Row(dialog, 3)["button"], "去完成");
    EXPECT_TRUE(Counted(s, "task_arrive") && Counted(s, "task_show"));
    // The runner's own view agrees with the dialog, row for row.
    auto& tasks = s["daily"]["tasks"];
    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(tasks.size(), dialog["rows"].size());
    for (size_t k = 0; k < tasks.size(); ++k) EXPECT_EQ(tasks[k]["index"], dialog["rows"][k]["index"]);

    // Just past the finger's three seconds, so it must be gone while the row itself is still there
    // to be read.
    r.Advance(3.1);
    EXPECT_EQ(Row(r.Dialog(kTasks), 1)["finger"], false);
    r.Refused({{"cmd", "task"}, {"index", 2}});  // done: the button takes no press
}

// One counter of 15 feeds two rows with targets of 5 and 15. The text shows the raw count, 15/5,
// while the bar, which would be 15 / 5 = 3, is held at 1.0.
TEST(DayTasks, BothVideoTasksCountTodaysVideos) {
    DailyRunner r;
    r.Prefs({{"TodayVideo", 15}});
    r.Open(kTasks);
    auto dialog = r.Dialog(kTasks);
    for (int index : {6, 7}) {  // kinds 7 and 8
        auto row = Row(dialog, index);
        EXPECT_EQ(row["progress"], index == 6 ? "15/5" : "15/15");
        EXPECT_EQ(row["button"], "领取");
    }
    EXPECT_EQ(Row(dialog, 6)["fill"], 1.0) << "the bar stops at full";
}

// The sheet's three rows get indexes 0, 1 and 2 in the order written. Index 0 has the known ID 1;
// indexes 1 and 2 have IDs 0 and 9, one below and one above the known kinds.
TEST(DayTasks, ARowOfAKindTheGameDoesNotKnowStaysAsLaidOut) {
    WorkbookDir book;
    book.Sheet("DayTaskConfig",
               json::array({{{"ID", 1}, {"describe", {"签到", "次"}}, {"num", 1}, {"prob", 0}},
                            {{"ID", 0}, {"describe", {"零", "个"}}, {"num", 1}, {"prob", 0}},
                            {{"ID", 9}, {"describe", {"九", "个"}}, {"num", 1}, {"prob", 0}}}));
    // Built after the sheet is written, since the runner is handed the finished workbook.
    DailyRunner r(&book);
    r.Open(kTasks);
    auto dialog = r.Dialog(kTasks);
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        auto row = Row(dialog, index);
        EXPECT_EQ(row["text"], "");
        EXPECT_EQ(row["progress"], "");
        EXPECT_EQ(row["fill"], 0.0);
        // A single space, not an empty string, is what the button holds when nobody fills it in.
        EXPECT_EQ(row["button"], " ");
        r.Run({{"cmd", "task"}, {"index", index}});
        EXPECT_EQ(DailyRunner::Popup(r.State(), "Popups/OpenRedPopup4"), nullptr) << "the press does nothing";
    }
    EXPECT_EQ(r.State()["daily"]["tasks"][1]["state"], "none");
}

TEST(DayTasks, EachKindsGoButtonLeadsWhereItsCounterRises) {
    struct Case {
        int index;
        const char* opens;  // the dialog that follows, or null when the list just closes
        bool listStays;
        const char* video;
    };
    const Case cases[] = {
        {1, nullptr, false, nullptr},               // levels: back to the board
        {2, "Popups/LottryPopup", false, nullptr},  // the wheel
        {3, "Popups/LuckyBoxUI", false, nullptr},   // the lucky box
        {5, nullptr, false, nullptr},               // cash envelopes: back to the board
        {6, nullptr, true, "daily_rw_video"},       // videos: one here
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.index);
        // A new runner for each case keeps the dialogs and host calls of one kind out of the
        // checks for the next.
        DailyRunner r;
        r.Open(kTasks);
        r.Run({{"cmd", "task"}, {"index", c.index}});
        r.Advance(1);
        auto s = r.State();
        // The list must be gone exactly when the case says it does not stay, so one comparison
        // covers both outcomes.
        EXPECT_EQ(DailyRunner::Popup(s, kTasks).is_null(), !c.listStays);
        if (c.opens) {
            EXPECT_FALSE(DailyRunner::Popup(s, c.opens).is_null());
            EXPECT_EQ(s["popups"].size(), 1u) << "the list gave way to it";
        }
        if (c.video) {
            auto& calls = s["hostCalls"];
            // Host calls are reported as strings, so the video is recognised by its placement name
            // somewhere inside the call.
            EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const json& call) {
                return call.get<std::string>().find(c.video) != std::string::npos;
            }));
        }
    }
}

// Follows one claim through its dialogs: the task button opens the envelope, the envelope's button
// asks for the video, and a completed video brings the result dialog. The first try closes the
// video early, the second completes it.
TEST(DayTasks, AClaimPaysOnceAndOnlyAfterItsVideo) {
    DailyRunner r;
    r.Prefs({{"Todaylevel", 5}});
    r.Open(kTasks);
    const int before = r.Coins();
    r.Run({{"cmd", "host"}, {"rewarded", "close"}});
    r.Run({{"cmd", "task"}, {"index", 1}});
    r.Click("Popups/OpenRedPopup4/btnOpen");
    r.Advance(1);  // the video's answer
    EXPECT_EQ(r.Coins(), before) << "a video closed early pays nothing";
    EXPECT_EQ(Row(r.Dialog("Popups/DayTaskPopup"), 1)["button"], "领取");

    r.Run({{"cmd", "host"}, {"rewarded", "complete"}});
    // The envelope is pressed again without a new task command, so it has to stay open after the
    // video that was closed early.
    r.Click("Popups/OpenRedPopup4/btnOpen");
    r.Advance(1);
    auto result = r.Dialog("Popups/RedTwoPopup");
    ASSERT_FALSE(result.is_null());
    // The coins are compared while the result dialog is still open: payment comes with the dialog,
    // not with closing it.
    EXPECT_EQ(result["credited"], true);
    const int paid = result["reward"];
    EXPECT_GT(paid, 0);
    EXPECT_EQ(r.Coins(), before + paid);
    EXPECT_EQ(r.Run({{"cmd", "prefs"}, {"get", {"TodayHaveGetTasks"}}})["values"]["TodayHaveGetTasks"], 1);
    r.Click("Popups/RedTwoPopup/btnClose2");
    EXPECT_EQ(Row(r.Dialog(kTasks), 1)["button"], "已完成");
    // The second claim must be refused at the button, and the coins after it must still equal the
    // single payment.
    r.Refused({{"cmd", "task"}, {"index", 1}});
    EXPECT_EQ(r.Coins(), before + paid);
}

// The last sign-in was two days ago, with one day skipped. The count still goes from 2 to 3, so a
// missed day does not restart the week.
TEST(DayTasks, SigningInFromTheListMarksTheDayAndPaysOnce) {
    DailyRunner r;
    r.Prefs({{"SiginTimes", 2}, {"SiginDataTime", "2026/12/22 09:00:00"}});
    r.Open(kTasks);
    const int before = r.Coins();
    // Index 0 is the sign-in row; it goes through the same envelope and video as the other claims.
    r.Run({{"cmd", "task"}, {"index", 0}});
    r.Click("Popups/OpenRedPopup4/btnOpen");
    r.Advance(1);
    auto s = r.State();
    auto result = DailyRunner::Popup(s, "Popups/RedTwoPopup");
    ASSERT_FALSE(result.is_null());
    EXPECT_EQ(r.Coins(), before + result["reward"].get<int>());
    EXPECT_EQ(s["daily"]["signins"], 3);
    EXPECT_EQ(s["daily"]["signedToday"], true);
    r.Click("Popups/RedTwoPopup/btnClose2");
    // Fetched again because the earlier JSON is a snapshot and does not follow the dialog.
    auto dialog = r.Dialog(kTasks);
    EXPECT_EQ(dialog["day"], "每日签到:3/7天");
    EXPECT_EQ(Row(dialog, 0)["button"], "已完成");
    // Slots count from 0, so the third day is slot 2.
    EXPECT_EQ(dialog["slots"][2]["signed"], true);

    // The sign-in dialog now refuses a second one today.
    r.Click(std::string(kTasks) + "/btnClose");
    r.Open(kSigin);
    auto sigin = r.Dialog(kSigin);
    EXPECT_EQ(sigin["enabled"], false);
    EXPECT_EQ(r.Coins(), before + result["reward"].get<int>());
}

// Runs the same presses with a video closed early and with a completed one. The count, the coins
// and the first slot must all change together or not at all.
TEST(SignIn, TheSignInDialogSignsInAfterItsVideoOnly) {
    for (const char* video : {"close", "complete"}) {
        SCOPED_TRACE(video);
        DailyRunner r;
        r.Run({{"cmd", "host"}, {"rewarded", video}});
        r.Open(kSigin);
        const int before = r.Coins();
        r.Click(std::string(kSigin) + "/btnSigin");
        r.Advance(1);
        bool completed = std::string(video) == "complete";
        auto s = r.State();
        EXPECT_EQ(s["daily"]["signins"], completed ? 1 : 0);
        EXPECT_EQ(r.Coins() > before, completed);
        EXPECT_EQ(DailyRunner::Popup(s, kSigin)["slots"][0]["signed"], completed);
    }
}

TEST(DayTasks, AfterAutoplayTheListCountsTheLevelsWonAndTheVideosWatched) {
    DailyRunner r;
    auto played = r.Run({{"cmd", "autoplay"}, {"levels", 3}});
    auto s = r.State();
    auto values = r.Run({{"cmd", "prefs"}, {"get", {"Todaylevel", "TodayVideo"}}})["values"];
    for (auto& t : s["daily"]["tasks"]) {
        // Kinds run one above the row indexes used in the other tests: kind 2 is the levels row at
        // index 1, and kinds 7 and 8 are the video rows at 6 and 7.
        if (t["kind"] == 2) {
            EXPECT_EQ(t["have"], played["wins"]);
        } else if (t["kind"] == 7 || t["kind"] == 8) {
            EXPECT_EQ(t["have"], values["TodayVideo"]);
        }
    }
    // Without at least one win, the equalities here could hold as 0 against 0 and prove nothing.
    EXPECT_GT(played["wins"].get<int>(), 0);
    EXPECT_EQ(values["Todaylevel"], played["wins"]);
}

}  // namespace
