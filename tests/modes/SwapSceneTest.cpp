// The swap mode through what a player does: the scene opened by name as the runner does, taps
// on the figure and palette boards pressed on screen, game time advanced frame by frame, and
// what the runner's "state.swap" shows. A level is laid out as rows (the figure board's ten,
// then the palette's ten: '1'..'6' colours, 'E' background) so each case knows its swaps.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <tuple>
#include <vector>

#include "board/FailedPopup.h"
#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "modes/MJScene2.h"
#include "platform/PrefsStore.h"
#include "support/TestWorld.h"
#include "ui/BaseScene.h"

using modes::MJScene2;
using nlohmann::json;
using testing_support::TestWorld;

namespace {

// Figure rows then palette rows; the goal colour is Block1 unless given.
board::Level Record(const std::vector<std::string>& figure, const std::vector<std::string>& palette,
                    board::BlockType goal = board::BlockType::Block1) {
    board::Level level;
    level.width = 10;
    level.height = 20;
    level.goalType = goal;
    for (const auto* rows : {&figure, &palette})
        for (const auto& r : *rows)
            for (char c : r) {
                board::BlockTile t;
                t.type = c == 'E' ? board::BlockType::Empty : board::ColorBlock(c - '1');
                level.tiles.push_back(t);
            }
    return level;
}

std::vector<std::string> Rows(const std::string& first, char rest) {
    std::vector<std::string> rows(10, std::string(10, rest));
    rows[0] = first;
    return rows;
}

struct Swap : TestWorld {
    core::SimContext ctx{*this};
    MJScene2* scene = nullptr;

    // Enters the swap mode with the stored guide flag and level, and waits out the drop-in.
    explicit Swap(int guideSeen = 1, int storedLevel = 1) {
        Prefs().SetInt("isHaveGuide", guideSeen);
        Prefs().SetInt("majia_level", storedLevel);
        core::SetupSim(ctx);
        Run(R"({"cmd":"scene","name":"MJScene2"})");
        scene = dynamic_cast<MJScene2*>(E().CurrentScene());
        Advance(1);
    }
    json Run(const std::string& line) {
        auto answer = core::RunSimLine(ctx, line);
        EXPECT_TRUE(answer.value("ok", false)) << line << " -> " << answer.dump();
        return answer;
    }
    json State() { return Run(R"({"cmd":"state"})"); }
    json SwapState() { return State()["swap"]; }
    void Tap(const char* board, int x, int y) {
        Run(json{{"cmd", "tap"}, {"board", board}, {"x", x}, {"y", y}}.dump());
    }
    // A new level on these boards, after its drop-in; the triggers of the drop-in are dropped.
    void Play(board::Level record) {
        scene->PlayLevel(std::move(record));
        Advance(1);
        SwapState();
    }
    // Swaps every figure cell that is not in the goal colour with the next goal-coloured
    // palette tile, as a player would.
    void CompleteFigure() {
        auto s = SwapState();
        const char goal = s["goal"].get<std::string>()[0];
        std::vector<int> goals;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (s["palette"][y].get<std::string>()[x] == goal) goals.push_back(x + 10 * y);
        size_t next = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const char c = s["figure"][y].get<std::string>()[x];
                if (c == 'E' || c == goal) continue;
                ASSERT_LT(next, goals.size()) << "the palette has too few goal tiles";
                Tap("figure", x, y);
                Tap("palette", goals[next] % 10, goals[next] / 10);
                ++next;
            }
    }
};

bool Fired(const json& triggers, const std::string& board, int cell, const std::string& trigger) {
    for (auto& t : triggers)
        if (t["board"] == board && t["cell"] == cell && t["trigger"] == trigger) return true;
    return false;
}

bool PopupOpen(const json& state, const std::string& path) {
    for (auto& p : state["popups"])
        if (p["path"] == path) return true;
    return false;
}

}  // namespace

TEST(SwapMode, TapsSelectAFigureTileAndSwapItsColourWithAPaletteTile) {
    Swap w;
    w.Play(Record(Rows("221E111111", 'E'), Rows("1233333333", '3')));

    // Palette taps with nothing selected change nothing.
    w.Tap("palette", 0, 0);
    w.Tap("palette", 1, 0);
    auto s = w.SwapState();
    EXPECT_EQ(s["figure"][0], "221E111111");
    EXPECT_EQ(s["palette"][0], "1233333333");
    EXPECT_TRUE(s["selection"].is_null());

    // A second figure tile moves the selection; the first goes back to rest.
    w.Tap("figure", 0, 0);
    w.Tap("figure", 1, 0);
    s = w.SwapState();
    EXPECT_EQ(s["selection"], (json{{"x", 1}, {"y", 0}}));
    EXPECT_TRUE(Fired(s["triggers"], "figure", 0, "SuggestedMatch"));
    EXPECT_TRUE(Fired(s["triggers"], "figure", 0, "Reset"));
    EXPECT_TRUE(Fired(s["triggers"], "figure", 1, "SuggestedMatch"));

    // A background cell is never selected; a palette tile of the selected colour swaps nothing.
    w.Tap("figure", 3, 0);
    w.Tap("palette", 1, 0);
    s = w.SwapState();
    EXPECT_EQ(s["selection"], (json{{"x", 1}, {"y", 0}}));
    EXPECT_EQ(s["figure"][0], "221E111111");
    EXPECT_EQ(s["palette"][0], "1233333333");

    // Another colour: the two tiles exchange colours and the selection is gone.
    w.Tap("palette", 2, 0);
    s = w.SwapState();
    EXPECT_EQ(s["figure"][0], "231E111111");
    EXPECT_EQ(s["palette"][0], "1223333333");
    EXPECT_TRUE(s["selection"].is_null());
    EXPECT_TRUE(Fired(s["triggers"], "figure", 1, "NoMatches"));
    EXPECT_TRUE(Fired(s["triggers"], "palette", 2, "NoMatches"));
    EXPECT_FALSE(s["winning"]);

    auto refused = core::RunSimLine(w.ctx, R"({"cmd":"tap","board":"classic","x":0,"y":0})");
    EXPECT_FALSE(refused.value("ok", true));
    EXPECT_NE(refused.value("error", "").find("figure, palette"), std::string::npos) << refused.dump();
}

// The window changes shape during a level: both boards stay whole inside the screen, and taps
// on them still swap.
TEST(SwapMode, BothBoardsStayOnScreenAndPlayableWhenTheWindowChangesShape) {
    Swap w;
    w.Play(Record(Rows("1211111111", '1'), Rows("1233333333", '3')));
    struct Shape {
        int width, height;
    };
    for (Shape shape : {Shape{270, 480}, Shape{400, 900}, Shape{270, 900}, Shape{1080, 2340}}) {
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        w.E().SetScreen({shape.width, shape.height});
        const float half = w.scene->camera.PixelsPerUnit() * w.scene->blockWidth / 2;
        for (auto [board, x, y] : {std::tuple{"figure", 0, 0}, std::tuple{"palette", 9, 9}}) {
            const auto at = w.scene->CellOnScreen(board, x, y);
            ASSERT_TRUE(at.has_value()) << board;
            EXPECT_GT(at->x - half, 0) << board;
            EXPECT_LT(at->x + half, float(shape.width)) << board;
            EXPECT_GT(at->y - half, 0) << board;
            EXPECT_LT(at->y + half, float(shape.height)) << board;
        }
    }
    w.Tap("figure", 1, 0);
    w.Tap("palette", 2, 0);
    auto s = w.SwapState();
    EXPECT_EQ(s["figure"][0], "1311111111");
    EXPECT_EQ(s["palette"][0], "1223333333");
}

TEST(SwapMode, ACompletingSwapHighlightsTwoSecondsClearsBothBoardsThenTheNextLevelASecondLater) {
    Swap w(1, 2);
    w.Play(Record(Rows("2111111111", 'E'), Rows("1222222222", '2')));
    w.Tap("figure", 0, 0);
    w.Tap("palette", 0, 0);
    auto s = w.SwapState();
    EXPECT_TRUE(s["winning"]);
    EXPECT_FALSE(s["countdownRunning"]) << "a won level cannot time out";
    for (int cell = 0; cell < 100; ++cell)
        ASSERT_TRUE(Fired(s["triggers"], "figure", cell, "SuggestedMatch"));

    w.Tap("figure", 1, 0);  // the won level takes no more taps
    w.Advance(1.9);
    s = w.SwapState();
    EXPECT_EQ(s["figure"][0], "1111111111") << "still highlighted";
    EXPECT_TRUE(s["selection"].is_null());

    w.Advance(0.2);
    auto all = w.State();
    s = all["swap"];
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(s["figure"][y], "..........");
        EXPECT_EQ(s["palette"][y], "..........");
    }
    EXPECT_EQ(s["level"], 3);
    EXPECT_EQ(s["clearText"], "e1");
    EXPECT_NE(std::find(all["sounds"].begin(), all["sounds"].end(), "Win"), all["sounds"].end());

    w.Advance(0.8);
    EXPECT_EQ(w.SwapState()["figure"][9], "..........") << "the next level waits a second";
    w.Advance(0.3);
    s = w.SwapState();
    EXPECT_NE(s["figure"][9], "..........");
    EXPECT_EQ(s["levelText"], "第3关");
    EXPECT_EQ(s["goalPicture"], "Game/3");
    EXPECT_TRUE(s["countdownRunning"]);
}

TEST(SwapMode, AFigureCompleteAtTheStartIsWonOnlyByASwapThatCompletesItAgain) {
    Swap w;
    w.Play(Record(Rows("1111111111", 'E'), Rows("1222222222", '2')));
    w.Advance(3);
    EXPECT_FALSE(w.SwapState()["winning"]);

    w.Tap("figure", 0, 0);
    w.Tap("palette", 1, 0);  // the figure now has a wrong cell
    EXPECT_FALSE(w.SwapState()["winning"]);
    w.Tap("figure", 0, 0);
    w.Tap("palette", 0, 0);
    EXPECT_TRUE(w.SwapState()["winning"]);
}

TEST(SwapMode, WinningLevelFiveLeadsToLevelOneWithAFreshCountdown) {
    Swap w(1, 5);
    w.Advance(20);
    w.CompleteFigure();
    ASSERT_TRUE(w.SwapState()["winning"]);
    w.Advance(3.5);
    auto s = w.SwapState();
    EXPECT_EQ(s["level"], 1);
    EXPECT_EQ(s["levelText"], "第1关");
    EXPECT_EQ(s["goalPicture"], "Game/1");
    EXPECT_TRUE(s["countdownRunning"]);
    EXPECT_GT(s["countdown"].get<double>(), 59);
    EXPECT_EQ(w.Prefs().GetInt("majia_level", 0), 1);
}

TEST(SwapMode, AStoredLevelOutsideOneToFiveIsPlayedAsLevelOne) {
    for (int stored : {6, 42, 0}) {
        Swap w(1, stored);
        auto s = w.SwapState();
        EXPECT_EQ(s["level"], 1) << stored;
        EXPECT_EQ(s["levelText"], "第1关") << stored;
        EXPECT_EQ(w.Prefs().GetInt("majia_level", 0), 1) << stored;
    }
}

TEST(SwapMode, TheFirstPlayGuideHoldsTheCountdownAndStartsItAtSixtyWhenItEnds) {
    Swap w(0, 1);
    EXPECT_EQ(w.Prefs().GetInt("isHaveGuide", -1), 1) << "the guide is shown once, under the shared flag";
    auto s = w.SwapState();
    EXPECT_EQ(s["guideStep"], 1);
    EXPECT_EQ(s["guideCaption"], MJScene2::kStep0Caption);
    EXPECT_FALSE(s["countdownRunning"]);
    EXPECT_EQ(s["countdownText"], "60秒");

    w.Advance(10);  // nobody taps: the guide waits, and so does the countdown
    auto all = w.State();
    EXPECT_EQ(all["swap"]["countdown"], 60);
    EXPECT_EQ(all["guide"]["caption"], MJScene2::kStep0Caption);

    // A tap on nothing goes on while the caption explains; the spotlight shows the goal picture.
    w.Run(R"({"cmd":"click","path":"MajiaUI/top/levelPill"})");
    all = w.State();
    EXPECT_EQ(all["swap"]["guideCaption"], MJScene2::kStep05Caption);
    EXPECT_FALSE(all["guide"]["spotlight"].is_null());

    // The finger's steps: a figure tile, then a palette tile; every tile tap goes on and swaps.
    w.Tap("figure", 0, 0);  // a background cell: nothing selected, the guide still goes on
    EXPECT_EQ(w.SwapState()["guideCaption"], MJScene2::kStep1Caption);
    w.Tap("figure", 3, 2);
    s = w.SwapState();
    EXPECT_EQ(s["guideCaption"], MJScene2::kStep2Caption);
    EXPECT_EQ(s["selection"], (json{{"x", 3}, {"y", 2}}));
    EXPECT_FALSE(s["countdownRunning"]);
    w.Tap("palette", 7, 0);
    s = w.SwapState();
    EXPECT_TRUE(s["guideStep"].is_null());
    EXPECT_TRUE(s["selection"].is_null());
    EXPECT_EQ(s["figure"][2].get<std::string>()[3], '1') << "the last guide tap also swapped";
    EXPECT_TRUE(s["countdownRunning"]);
    EXPECT_GT(s["countdown"].get<double>(), 59.9);
    EXPECT_FALSE(w.State().contains("guide")) << "the guide panel is gone";
}

TEST(SwapMode, ATimeOutOpensTheFailDialogWhoseReviveAndReplayActOnThisScene) {
    Swap w(1, 2);
    w.Tap("figure", 3, 2);
    w.Advance(60);
    auto all = w.State();
    ASSERT_TRUE(PopupOpen(all, "Popups/FailedPopup"));
    EXPECT_EQ(all["swap"]["countdownText"], "0秒");
    EXPECT_FALSE(all["popups"][0]["restartShown"]) << "the replay waits 1.5 s";
    EXPECT_EQ(all["popups"][0]["hint"], board::FailedPopup::kTimeUpHint);
    EXPECT_EQ(all["popups"][0]["current"], "") << "the swap mode has no scores to show";
    const json figure = all["swap"]["figure"], palette = all["swap"]["palette"];

    // No taps reach the boards while the dialog is open.
    w.Tap("figure", 4, 2);
    w.Tap("palette", 0, 0);
    auto s = w.SwapState();
    EXPECT_EQ(s["figure"], figure);
    EXPECT_EQ(s["palette"], palette);

    // Revive: the same boards, a new 60-second countdown.
    w.Run(R"({"cmd":"press","popup":"Popups/FailedPopup","button":"btnRevive"})");
    w.Advance(1);
    all = w.State();
    EXPECT_FALSE(PopupOpen(all, "Popups/FailedPopup"));
    EXPECT_EQ(all["swap"]["figure"], figure);
    EXPECT_EQ(all["swap"]["level"], 2);
    EXPECT_TRUE(all["swap"]["countdownRunning"]);
    EXPECT_GT(all["swap"]["countdown"].get<double>(), 58.9);

    // Time out again and replay: level 1 from the start.
    const int replays = w.Prefs().GetInt("ReStartGameTimes", 0);
    w.Advance(60);
    ASSERT_TRUE(PopupOpen(w.State(), "Popups/FailedPopup"));
    w.Advance(1.6);
    w.Run(R"({"cmd":"press","popup":"Popups/FailedPopup","button":"btnRestart"})");
    w.Advance(1);
    all = w.State();
    EXPECT_FALSE(PopupOpen(all, "Popups/FailedPopup"));
    EXPECT_EQ(all["swap"]["level"], 1);
    EXPECT_EQ(all["swap"]["levelText"], "第1关");
    EXPECT_TRUE(all["swap"]["countdownRunning"]);
    EXPECT_EQ(w.Prefs().GetInt("majia_level", 0), 1);
    EXPECT_EQ(w.Prefs().GetInt("ReStartGameTimes", 0), replays + 1);
}

TEST(ModeChoice, TheSettingsPopupLeavesForTheOtherWaysToPlayAndComesBack) {
    Swap w(1, 3);
    auto scene = [&] { return ui::BaseScene::Current() ? ui::BaseScene::Current()->name : std::string(); };
    auto choose = [&](const char* button) {
        w.Run(R"({"cmd":"click","path":"btnSetting"})");
        w.Advance(0.2);
        return core::RunSimLine(
            w.ctx, json{{"cmd", "click"}, {"path", std::string("Popups/SettingPopup/") + button}}.dump());
    };

    auto refused = choose("btnSwap");
    EXPECT_FALSE(refused.value("ok", true)) << "the mode in front is not offered: " << refused.dump();
    w.Run(R"({"cmd":"click","path":"Popups/SettingPopup/btnClose"})");

    for (auto [button, name] :
         {std::pair{"btnVersus", "GameScene2"}, {"btnClassic", "GameScene"}, {"btnSwap", "MJScene2"}}) {
        EXPECT_TRUE(choose(button).value("ok", false)) << button;
        w.Advance(3);
        EXPECT_EQ(scene(), name) << button;
        EXPECT_TRUE(w.State()["popups"].empty()) << "the settings popup went with the old scene";
    }
    EXPECT_EQ(w.SwapState()["level"], 3) << "the swap mode goes on at its stored level";
}
