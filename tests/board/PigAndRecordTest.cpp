// The piggy bank and the score records on the level screen, through the runner: the records
// of failed runs offered after each replay, keeping the three best; a run continued from a
// record only once its video has played to the end; the piggy bank showing yesterday's total
// with the collect button, or today's without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "player/MyGameInfo.h"
#include "support/LevelRunner.h"

namespace {

using nlohmann::json;
using testing_support::Checkerboard;
using testing_support::LevelRunner;

// The popup's path serves both to open the dialog and to find it in the state.
constexpr const char* kRecords = "Popups/RecordPopup";

// Gives the rows' score texts in display order, so comparing the result also checks the sorting. A
// dialog that is not open gives an empty list, just as one without rows does.
std::vector<std::string> Scores(const json& state) {
    std::vector<std::string> out;
    auto dialog = LevelRunner::Popup(state, kRecords);
    if (dialog.is_null()) return out;
    for (auto& row : dialog["rows"]) out.push_back(row["score"]);
    return out;
}

// Looks only in the snapshot it is given. Reading the state drops the analytics reported so far,
// so an event has to be sought in the first state read after it.
bool Counted(const json& state, const std::string& key) {
    auto& a = state["analytics"];
    return std::any_of(a.begin(), a.end(), [&](auto& e) { return e["key"] == key; });
}

TEST(ScoreRecords, EachReplayOffersTheRecordsKeepingTheThreeBest) {
    LevelRunner r;
    r.Run({{"cmd", "scene"}, {"name", "GameScene"}});
    r.Advance(3);
    // Entry i is what the dialog shows after i + 1 lost runs. The fourth run, 400, pushes out 300
    // and takes the third place, below 500.
    const std::vector<std::vector<std::string>> expected = {
        {"记录分数：900"},
        {"记录分数：900", "记录分数：500"},
        {"记录分数：900", "记录分数：500", "记录分数：300"},
        {"记录分数：900", "记录分数：500", "记录分数：400"},
    };
    const int runs[] = {900, 500, 300, 400};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(runs[i]);
        // Sets the total the run is lost with. The checkerboard offers no group to remove, so
        // nothing is added to it before the failure.
        r.Prefs({{"GameScore", runs[i]}});
        r.Run({{"cmd", "board"}, {"rows", Checkerboard()}});  // no group: the level is lost
        r.Advance(4);
        r.Run({{"cmd", "press"}, {"popup", "Popups/FailedPopup"}, {"button", "btnRestart"}});
        r.Advance(8);  // the new level's banner and drop-in, then the record prompt
        // One snapshot serves both checks, because a second read would no longer hold the
        // record_show event.
        auto s = r.State();
        EXPECT_EQ(Scores(s), expected[i]);
        EXPECT_TRUE(Counted(s, "record_show"));
        // The prompt has to be closed before the next round, which expects the failure dialog to
        // come up on a clear screen.
        r.Run({{"cmd", "press"}, {"popup", kRecords}, {"button", "btnClose"}});
        r.Advance(1);
        EXPECT_TRUE(r.State()["popups"].empty());
    }
}

TEST(ScoreRecords, BeforeTheFirstRestartTheDialogShowsNoRecords) {
    LevelRunner r;
    r.Run({{"cmd", "scene"}, {"name", "GameScene"}});
    // A record does exist, 700 points at level 4, so the empty dialog is due to the missing
    // restart and not to a lack of records.
    player::MyGameInfo::instance().SetRecord(4, 700);
    r.Run({{"cmd", "open"}, {"path", kRecords}});
    auto dialog = LevelRunner::Popup(r.State(), kRecords);
    EXPECT_EQ(dialog["none"], true);
    EXPECT_TRUE(dialog["rows"].empty());
}

TEST(ScoreRecords, ContinuingTakesTheRecordsLevelScoreAndRestartsOnlyAfterACompletedVideo) {
    struct Case {
        const char* video;
        bool continues;
    };
    // Only the first outcome plays to the end. Closing the video and failing to show it must both
    // leave the run exactly as it was.
    for (auto c : {Case{"complete", true}, Case{"close", false}, Case{"fail", false}}) {
        SCOPED_TRACE(c.video);
        LevelRunner r;
        r.Run({{"cmd", "host"}, {"rewarded", c.video}});
        r.Run({{"cmd", "scene"}, {"name", "GameScene"}});
        r.Advance(3);
        auto& info = player::MyGameInfo::instance();
        // The records are stored while the restart count is 2, and the count is then set to 5. A
        // final 2 thus shows that the record's count was taken over, and a 5 that the current run
        // was left alone.
        info.SetReStartGameTimes(2);
        info.SetRecord(7, 3600);
        info.SetRecord(4, 1800);
        r.Prefs({{"IsFailding", 1}, {"ReStartGameTimes", 5}, {"GameScore", 0}});
        r.Run({{"cmd", "open"}, {"path", kRecords}});
        r.State();  // drops the opening's analytics
        // Row 0 is the best record, so this continues level 7 with 3600 points and not level 4
        // with 1800.
        r.Run({{"cmd", "press"}, {"popup", kRecords}, {"button", "row0/btnGoOn"}});
        r.Advance(3);
        auto s = r.State();
        // The dialog closes only when the run continues; after an unfinished video it stays open
        // for another try.
        EXPECT_EQ(LevelRunner::Popup(s, kRecords).is_null(), c.continues);
        EXPECT_EQ(s["level"], c.continues ? 7 : 1);
        EXPECT_EQ(r.Get("GameScore"), c.continues ? 3600 : 0);
        EXPECT_EQ(s["score"], c.continues ? 3600 : 0) << "the run goes on from the record's score";
        EXPECT_EQ(r.Get("ReStartGameTimes"), c.continues ? 2 : 5);
        EXPECT_EQ(Counted(s, "zgjl_videou"), c.continues);
        if (c.continues) {
            auto texts = r.Run({{"cmd", "texts"}})["texts"];
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](auto& t) { return t["text"] == "第7关"; }))
                << "the level screen runs the record's level";
        }
    }
}

TEST(PiggyBank, ShowsYesterdaysTotalWithTheCollectButtonElseTodays) {
    struct Case {
        float today, yesterday;
        const char* shown;
        bool collect;
    };
    // Yesterday's total wins whenever there is one: with 2 today and 15 yesterday the dialog shows
    // 15.00 and the button. With 0 yesterday it falls back to today's 3.5, written with two
    // decimals.
    const Case cases[] = {
        {3.5f, 0, "3.50%<size=30>进度</size>", false},
        {2, 15, "15.00%<size=30>进度</size>", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.shown);
        LevelRunner r;
        r.Run({{"cmd", "scene"}, {"name", "GameScene"}});
        r.Prefs({{"TodayDayPigMoney", c.today}, {"LastDayPigMoney", c.yesterday}});
        // Drops the analytics gathered so far, so that both events counted below must come from
        // opening the dialog.
        r.State();
        r.Run({{"cmd", "click"}, {"path", "btnPigMoney"}});
        auto s = r.State();
        auto dialog = LevelRunner::Popup(s, "Popups/PigMoneyPopup");
        ASSERT_FALSE(dialog.is_null());
        EXPECT_EQ(dialog["progress"], c.shown);
        EXPECT_EQ(dialog["collect"], c.collect);
        EXPECT_TRUE(Counted(s, "cqg_showp") && Counted(s, "cqg_showu"));
        r.Run({{"cmd", "press"}, {"popup", "Popups/PigMoneyPopup"}, {"button", "btnClose"}});
        EXPECT_TRUE(r.State()["popups"].empty());
    }
}

}  // namespace
