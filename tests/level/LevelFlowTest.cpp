// A classic level from start to payout, through the scenario runner: level start and targets,
// the end-of-level count-off, win and loss, replay and revive, the win's red envelope.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "board/GameConfiguration.h"
#include "board/GameUi.h"
#include "board/Level.h"
#include "economy/OpenRedPopup4.h"
#include "player/MyGameInfo.h"
#include "support/LevelRunner.h"

namespace {

using nlohmann::json;
using testing_support::Checkerboard;
using testing_support::ClearTwoHalves;
using testing_support::LevelRunner;
using testing_support::Rows;

board::GameConfiguration Config() {
    std::optional<testing_support::TestWorld> own;
    if (!core::World::HasCurrent()) own.emplace();  // the loader reads the world's assets
    auto c = board::GameConfiguration::Load("game_configuration");
    EXPECT_TRUE(c.has_value());
    return c.value_or(board::GameConfiguration{});
}

int CallsOf(const json& state, const std::string& call) {
    int n = 0;
    for (auto& c : state["hostCalls"]) n += c == call ? 1 : 0;
    return n;
}

int TileCount(const json& state) {
    int n = 0;
    for (auto& row : state["rows"])
        for (char ch : row.get<std::string>()) n += ch != '.' ? 1 : 0;
    return n;
}

TEST(LevelStart, VeryFirstLevelPlaysTheAuthoredFileAtTheFirstStep) {
    LevelRunner r;
    auto a = r.Run({{"cmd", "start"}});
    EXPECT_EQ(a["levelPath"], "Levels/-1/0");
    EXPECT_EQ(a["goldScore"], 5500);
    // No colour permutation, no rotation: every fixed cell is where the file puts it.
    auto file = board::Level::Load("Levels/-1/0");
    ASSERT_TRUE(file);
    auto rows = r.State()["rows"];
    for (int i = 0; i < 100; ++i) {
        auto t = file->tiles[i].type;
        if (!board::IsColor(t)) continue;
        EXPECT_EQ(rows[i / 10].get<std::string>()[i % 10], char('1' + board::ColorIndex(t))) << "cell " << i;
    }
}

// The shipped configuration's steps are 5500, 7300 and 7600 points; from level 11 on the
// stored difficulty addition (7 here) comes on top.
TEST(LevelStart, TargetGrowsByItsRangeOfLevels) {
    const auto c = Config();
    const int add = 7;
    struct Case {
        int level;
        int target;
    } cases[] = {
        {1, 5500},    {10, 55000},  {11, 62307},  {20, 128007},
        {21, 135407}, {30, 202007}, {31, 211607}, {40, 280007},
    };
    for (auto& k : cases) {
        LevelRunner r;
        // A player who has replayed once: level files are drawn from the difficulty's range.
        r.Prefs({{"next_level", k.level}, {"ReStartGameTimes", 1}, {"difficultyAddScore", add}});
        auto a = r.Run({{"cmd", "start"}, {"wait", false}});
        EXPECT_EQ(a["goldScore"], k.target) << "level " << k.level;
        std::string path = a["levelPath"];
        ASSERT_EQ(path.rfind("Levels/", 0), 0u) << path;
        int file = std::stoi(path.substr(7));
        EXPECT_GE(file, c.difficultyLevels[0] + 1);
        EXPECT_LE(file, c.difficultyLevels[1]);
    }
}

TEST(EndOfLevel, ClearedBoardAddsTheWholeBonusAtOnce) {
    LevelRunner r;
    r.Run({{"cmd", "start"}});
    int before = ClearTwoHalves(r);
    r.Advance(1.0);
    auto s = r.State();
    EXPECT_EQ(s["score"].get<int>(), before + 2000);
    for (auto& t : s["triggers"]) EXPECT_NE(t["trigger"], "Reset") << "no count-off on an empty board";
    EXPECT_EQ(r.Get("next_level"), 2);
    EXPECT_EQ(r.Get("GameScore"), before + 2000);
}

TEST(EndOfLevel, PlayerAboveTargetWinsThroughANegativeCountOff) {
    LevelRunner r;
    r.Prefs({{"GameScore", 50000}});
    r.Run({{"cmd", "start"}});
    r.Run({{"cmd", "board"}, {"rows", Checkerboard()}});
    std::vector<double> resets;
    std::vector<std::string> rewards;
    for (int f = 0; f < 60 * 6; ++f) {
        r.Advance(1.0 / 60.0);
        auto s = r.State();
        for (auto& t : s["triggers"])
            if (t["trigger"] == "Reset") {
                resets.push_back(s["time"]);
                rewards.push_back(s["hud"]["reward"]);
            }
    }
    ASSERT_EQ(resets.size(), 100u);
    // 2000 − 20 k² reaches 0 at the tenth tile: 0.2 s steps until then, then one frame each.
    for (size_t k = 1; k < resets.size(); ++k) {
        double gap = resets[k] - resets[k - 1];
        if (k < 10)
            EXPECT_NEAR(gap, 0.2, 0.02) << "tile " << k;
        else
            EXPECT_LT(gap, 0.02) << "tile " << k;
    }
    EXPECT_EQ(rewards[8], "奖励380");
    EXPECT_EQ(rewards[9], "奖励0");
    EXPECT_EQ(rewards[40], "奖励0");
    EXPECT_EQ(r.Get("next_level"), 2) << "the player above the target wins";
    EXPECT_EQ(r.Get("GameScore"), 50000) << "a spent bonus adds nothing";
}

// A player below the target with nothing left to gain: one group, then no group at all.
json LoneGroupBoard() {
    return Rows({"1111111111", "2121212121", "1212121212", "2121212121", "1212121212", "2121212121",
                 "1212121212", "2121212121", "1212121212", "2121212121"});
}

// Level 3 (a target of three times the first step) started from a total of 300, on a board
// whose only group is the top row, which the tap removes: the level is then lost.
void TapTheOnlyGroupOfLevelThree(LevelRunner& r) {
    r.Prefs({{"GameScore", 300}, {"next_level", 3}});
    r.Run({{"cmd", "start"}});
    r.Run({{"cmd", "board"}, {"rows", LoneGroupBoard()}});
    r.Run({{"cmd", "tap"}, {"x", 0}, {"y", 0}});
}

TEST(EndOfLevel, LossRecordsTheLevelsStartingTotalAndOffersTheRevive) {
    LevelRunner r;
    TapTheOnlyGroupOfLevelThree(r);
    r.Advance(5);
    auto s = r.State();
    int score = s["score"];
    ASSERT_GT(score, 300);
    const int target = 16500;  // level 3
    ASSERT_LT(score, target);
    auto failed = LevelRunner::Popup(s, "Popups/FailedPopup");
    ASSERT_FALSE(failed.is_null()) << s["popups"].dump();
    EXPECT_TRUE(failed["reviveShown"]);
    EXPECT_EQ(failed["current"], "当前分数:" + std::to_string(score));
    EXPECT_EQ(failed["missing"], "还差" + std::to_string(target - score) + "分。");
    auto& records = player::MyGameInfo::instance().GetRecord();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().level, 3);
    EXPECT_EQ(records.front().score, 300) << "the record keeps the total the level started with";
    EXPECT_EQ(r.Get("GameMaxScore"), score);
    EXPECT_EQ(r.Get("GameScore"), 300);
}

// All colour 1 but for a 2 and a 3 in the bottom corners: one tap takes the 98 tiles of colour 1
// (9300 points), gravity closes the empty columns, and the two tiles left touch but form no
// group, so the end of the level counts them off: 2000 − 20 − 60 = 1920 points.
json TwoTilesLeftBoard() {
    auto rows = Rows({"1111111111", "1111111111", "1111111111", "1111111111", "1111111111", "1111111111",
                      "1111111111", "1111111111", "1111111111", "2111111113"});
    return rows;
}

// Each way a level of target 16500 (level 3) can end, frame by frame: what the record keeps,
// whether the tiles left blink and then are counted off 0.5 s later, and what opens.
TEST(EndOfLevel, EachEndRecordsTheStartingTotalAndCountsOffHalfASecondAfterTheBlink) {
    struct Case {
        const char* name;
        int startTotal;
        json board;
        int tiles;       // tiles left when no group is
        bool countOff;   // they blink, then vanish one by one
        int finalScore;  // the running total at the end
        bool won;
        bool reviveShown;  // lost: the failure dialog offers the revive
    };
    const Case cases[] = {
        {"lost after the count-off", 300, TwoTilesLeftBoard(), 2, true, 300 + 9300 + 1920, false, false},
        // The top row and the five tiles of colour 1 under it: 15 tiles, 500 + 5 × 100 points.
        {"lost at once, nothing to win back", 300, LoneGroupBoard(), 85, false, 300 + 1000, false, true},
        {"won through the count-off", 20000, TwoTilesLeftBoard(), 2, true, 20000 + 9300 + 1920, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRunner r;
        r.Prefs({{"GameScore", c.startTotal}, {"next_level", 3}});
        r.Run({{"cmd", "start"}});
        r.Run({{"cmd", "board"}, {"rows", c.board}});
        r.State();  // what the build fired
        r.Run({{"cmd", "tap"}, {"x", 5}, {"y", 0}});
        double blinkAt = -1, firstResetAt = -1;
        int blinks = 0, resets = 0;
        for (int f = 0; f < 60 * 6; ++f) {
            r.Advance(1.0 / 60.0);
            auto s = r.State();
            for (auto& t : s["triggers"]) {
                if (t["cell"].get<int>() < 0) continue;
                if (t["trigger"] == "SuggestedMatch") {
                    ++blinks;
                    if (blinkAt < 0) blinkAt = s["time"];
                }
                if (t["trigger"] == "Reset") {
                    ++resets;
                    if (firstResetAt < 0) firstResetAt = s["time"];
                }
            }
        }
        auto s = r.State();
        EXPECT_EQ(s["score"], c.finalScore);
        if (c.countOff) {
            EXPECT_EQ(blinks, c.tiles);
            EXPECT_EQ(resets, c.tiles);
            ASSERT_GE(blinkAt, 0);
            ASSERT_GE(firstResetAt, 0);
            // The blink lasts half a second before the first tile goes (one frame of slack).
            EXPECT_GE(firstResetAt - blinkAt, 0.5 - 1e-6);
            EXPECT_LE(firstResetAt - blinkAt, 0.5 + 1.5 / 60.0);
        } else {
            EXPECT_EQ(resets, 0) << "no count-off";
        }
        auto& records = player::MyGameInfo::instance().GetRecord();
        if (c.won) {
            EXPECT_EQ(r.Get("next_level"), 4);
            EXPECT_EQ(r.Get("GameScore"), c.finalScore);
            EXPECT_TRUE(records.empty()) << "a win keeps no score record";
            continue;
        }
        auto failed = LevelRunner::Popup(s, "Popups/FailedPopup");
        ASSERT_FALSE(failed.is_null()) << s["popups"].dump();
        EXPECT_EQ(failed["reviveShown"], c.reviveShown);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records.front().level, 3);
        EXPECT_EQ(records.front().score, c.startTotal) << "the record keeps the total the level started with";
        EXPECT_EQ(r.Get("GameScore"), c.startTotal);
        EXPECT_EQ(r.Get("GameMaxScore"), c.finalScore);
        EXPECT_EQ(r.Get("next_level"), 3);
    }
}

TEST(EndOfLevel, ReviveNeedsACompletedVideo) {
    LevelRunner r;
    TapTheOnlyGroupOfLevelThree(r);
    r.Advance(5);
    auto before = r.State();
    int tiles = TileCount(before), score = before["score"];

    r.Run({{"cmd", "host"}, {"next", {"close", "fail"}}});
    for (int i = 0; i < 2; ++i) {
        r.Run({{"cmd", "press"}, {"popup", "Popups/FailedPopup"}, {"button", "btnRevive"}});
        r.Advance(0.5);
        auto s = r.State();
        EXPECT_FALSE(LevelRunner::Popup(s, "Popups/FailedPopup").is_null())
            << "an unfinished video revives nothing";
        EXPECT_TRUE(s["gameFinished"]);
        EXPECT_EQ(s["score"], score);
    }

    r.Run({{"cmd", "press"}, {"popup", "Popups/FailedPopup"}, {"button", "btnRevive"}});
    r.Advance(2);
    auto s = r.State();
    EXPECT_TRUE(LevelRunner::Popup(s, "Popups/FailedPopup").is_null());
    EXPECT_FALSE(s["gameFinished"]);
    EXPECT_EQ(s["score"].get<int>(), score + Config().ReviveBonus());
    EXPECT_EQ(TileCount(s), tiles + 10);
}

TEST(EndOfLevel, ReviveWithFewerThanTenEmptyCellsFillsThemAndGoesOn) {
    LevelRunner r;
    r.Prefs({{"GameScore", 300}});
    r.Run({{"cmd", "start"}});
    auto board = Checkerboard();
    board[0] = "1112121212";  // one group of three, nothing else
    r.Run({{"cmd", "board"}, {"rows", board}});
    r.Run({{"cmd", "tap"}, {"x", 0}, {"y", 0}});
    r.Advance(5);
    ASSERT_FALSE(LevelRunner::Popup(r.State(), "Popups/FailedPopup").is_null());
    r.Run({{"cmd", "press"}, {"popup", "Popups/FailedPopup"}, {"button", "btnRevive"}});
    r.Advance(2);
    EXPECT_EQ(TileCount(r.State()), 100) << "the three free cells are filled";
}

TEST(EndOfLevel, ReplayStartsAgainFromLevelOneWithADrawnFile) {
    LevelRunner r;
    TapTheOnlyGroupOfLevelThree(r);
    // Lost at once: for 1.5 s the revive is the only choice.
    json failed;
    for (int f = 0; f < 300 && failed.is_null(); ++f) {
        r.Advance(1.0 / 60.0);
        failed = LevelRunner::Popup(r.State(), "Popups/FailedPopup");
    }
    ASSERT_FALSE(failed.is_null());
    EXPECT_FALSE(failed["restartShown"]);
    r.Advance(1.4);
    EXPECT_FALSE(LevelRunner::Popup(r.State(), "Popups/FailedPopup")["restartShown"]);
    r.Advance(0.2);
    EXPECT_TRUE(LevelRunner::Popup(r.State(), "Popups/FailedPopup")["restartShown"]);
    r.Run({{"cmd", "press"}, {"popup", "Popups/FailedPopup"}, {"button", "btnRestart"}});
    auto s = r.State();
    EXPECT_EQ(s["level"], 1);
    EXPECT_EQ(s["score"], 0);
    EXPECT_EQ(r.Get("ReStartGameTimes"), 1);
    EXPECT_EQ(r.Get("GameScore"), 0);
    EXPECT_NE(s["levelPath"], "Levels/-1/0") << "after a replay level 1 reads a drawn file";
}

TEST(WinPayout, FirstEnvelopeOpensWithoutAVideoAndPays1888) {
    LevelRunner r;
    r.Run({{"cmd", "start"}});
    ClearTwoHalves(r);
    r.Advance(1.0 + 1.5 + 4.0);  // the end, the win's 1.5 s, then longer than any close timer
    auto s = r.State();
    auto open = LevelRunner::Popup(s, "Popups/OpenRedPopup4");
    ASSERT_FALSE(open.is_null()) << s["popups"].dump();
    EXPECT_EQ(open["adid"], "");
    EXPECT_FALSE(open["videoIcon"]);
    EXPECT_FALSE(open["closeShown"]) << "the first envelope cannot be put aside";
    int levelScore = s["levelScore"];
    EXPECT_EQ(open["stars"], economy::OpenRedPopup4::StarsFor(levelScore));
    EXPECT_EQ(r.Get("StarBoxs"), open["stars"]);

    r.Run({{"cmd", "press"}, {"popup", "Popups/OpenRedPopup4"}, {"button", "btnOpen"}});
    s = r.State();
    auto two = LevelRunner::Popup(s, "Popups/RedTwoPopup");
    ASSERT_FALSE(two.is_null());
    EXPECT_EQ(two["reward"], 1888);
    for (auto& call : s["hostCalls"])
        EXPECT_EQ(call.get<std::string>().rfind("showRwAd", 0), std::string::npos);
    EXPECT_EQ(r.Run({{"cmd", "wallet"}})["redIcon"], 1888);
    EXPECT_EQ(r.Get("isNew"), 1);

    r.Advance(1.2);
    r.Run({{"cmd", "press"}, {"popup", "Popups/RedTwoPopup"}, {"button", "btnClose"}});
    s = r.State();
    EXPECT_EQ(r.Run({{"cmd", "wallet"}})["redIcon"], 1888) << "closing credits nothing more";
    EXPECT_EQ(s["level"], 2);
    EXPECT_EQ(s["goldScore"], 11000);
}

TEST(WinPayout, LevelEnvelopeClosedUnopenedIsStored) {
    LevelRunner r;
    r.Prefs({{"isNew", 1}});
    r.Run({{"cmd", "start"}});
    ClearTwoHalves(r);
    r.Advance(1.0 + 1.5 + 0.5);
    auto open = LevelRunner::Popup(r.State(), "Popups/OpenRedPopup4");
    ASSERT_FALSE(open.is_null());
    EXPECT_EQ(open["adid"], "win_hb_video");
    EXPECT_TRUE(open["videoIcon"]);
    EXPECT_FALSE(open["closeShown"]);
    r.Advance(3);
    ASSERT_TRUE(LevelRunner::Popup(r.State(), "Popups/OpenRedPopup4")["closeShown"]);
    r.Run({{"cmd", "press"}, {"popup", "Popups/OpenRedPopup4"}, {"button", "btnClose"}});
    auto s = r.State();
    EXPECT_EQ(r.Get("HaveClickRed"), 1);
    EXPECT_EQ(s["hud"]["haveRed"], "1");
    EXPECT_EQ(r.Run({{"cmd", "wallet"}})["redIcon"], 0);
    EXPECT_EQ(s["level"], 2) << "the next level starts";
}

TEST(Stars, EnvelopeAndLevelBarTables) {
    struct Case {
        int score, envelope, bar;
    } cases[] = {{699, 1, 0},  {700, 1, 1},  {1999, 1, 1}, {2000, 2, 2},
                 {2200, 2, 2}, {2201, 2, 3}, {3000, 2, 3}, {3001, 3, 3}};
    for (auto& c : cases) {
        EXPECT_EQ(economy::OpenRedPopup4::StarsFor(c.score), c.envelope) << c.score;
        EXPECT_EQ(board::GameUi::StarsLit(c.score), c.bar) << c.score;
    }
}

}  // namespace

namespace {

TEST(WinPayout, EnoughEnvelopesPutAsideForceTheVideoAndItsEnvelope) {
    LevelRunner r;
    // Every second closed envelope comes with a forced video (start level 0, interval 2).
    r.Run({{"cmd", "host"}, {"schedule", {{"win_qt_video", "0:2"}}}});
    r.Prefs({{"isNew", 1}});
    r.Run({{"cmd", "start"}});
    auto winAndClose = [&r] {
        ClearTwoHalves(r);
        r.Advance(1.0 + 1.5 + 3.2);  // the end, the win's 1.5 s, the close timer
        r.State();
        r.Run({{"cmd", "press"}, {"popup", "Popups/OpenRedPopup4"}, {"button", "btnClose"}});
        r.Advance(0.2);
        return r.State();
    };
    auto s = winAndClose();
    EXPECT_EQ(s["closeLevels"], 1);
    EXPECT_EQ(s["level"], 2) << "the first closed envelope goes straight on";
    for (auto& c : s["hostCalls"]) EXPECT_NE(c, "showRwAd [\"win_qt_video\"]");
    r.Advance(4.5);  // the goal banner and the drop-in of level 2

    s = winAndClose();
    EXPECT_EQ(CallsOf(s, "showRwAd [\"win_qt_video\"]"), 1);
    auto two = LevelRunner::Popup(s, "Popups/RedTwoPopup");
    ASSERT_FALSE(two.is_null()) << s["popups"].dump();
    EXPECT_EQ(s["closeLevels"], 0);
    EXPECT_EQ(r.Get("HaveClickRed"), 2) << "both closed envelopes were stored";
    r.Run({{"cmd", "press"}, {"popup", "Popups/RedTwoPopup"}, {"button", "btnClose2"}});
    EXPECT_EQ(r.State()["level"], 3);
}

}  // namespace
