// The versus scene through what a player does: the scene opened by name as the runner does,
// taps pressed and released on screen, game time advanced frame by frame. The board is laid
// out by a level record of rows (top row first, '1'..'6' colours) so each case knows its groups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Sim.h"
#include "engine/Engine.h"
#include "modes/GameScene2.h"
#include "platform/PrefsStore.h"
#include "player/MyGameInfo.h"
#include "support/BoardRows.h"
#include "support/TestWorld.h"

using modes::GameScene2;
using modes::StateID;
using testing_support::Checker;
using testing_support::TestWorld;

namespace {

board::Level Record(const std::vector<std::string>& rows) {
    board::Level level;
    level.width = static_cast<int>(rows[0].size());
    level.height = static_cast<int>(rows.size());
    for (const auto& r : rows)
        for (char c : r) {
            board::BlockTile t;
            t.type = board::ColorBlock(c - '1');
            level.tiles.push_back(t);
        }
    return level;
}

struct Versus : TestWorld {
    core::SimContext ctx{*this};
    GameScene2* scene = nullptr;

    Versus() {
        core::SetupSim(ctx);
        const auto answer = core::RunSimLine(ctx, R"({"cmd":"scene","name":"GameScene2"})");
        EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
        scene = dynamic_cast<GameScene2*>(E().CurrentScene());
    }
    GameScene2& S() { return *scene; }
    // A new match on `rows`, after its entry drop.
    void Play(const std::vector<std::string>& rows) {
        S().PlayLevel(Record(rows));
        Advance(1.5);
        ASSERT_FALSE(S().gameMoveinge);
        S().TakeShownTexts();
        S().TakeTriggers();
    }
    void Tap(int x, int y) {
        const eng::Vec2 at = S().camera.WorldToScreen(S().tilePositions[x + y * S().width]);
        E().input.PointerDown(at);
        E().Step(1.0 / 60.0);
        E().input.PointerUp(at);
        E().Step(1.0 / 60.0);
    }
    // Column x, top row first.
    std::string Column(int x) {
        const std::string rows = S().tileEntities.board().Rows();
        std::string col;
        for (int y = 0; y < S().height; ++y) col += rows[y * (S().width + 1) + x];
        return col;
    }
    int MovesLeft() {
        auto* turn = dynamic_cast<modes::TurnState*>(S().fsmSystem.CurrentState());
        return turn ? turn->currStep : -1;
    }
};

}  // namespace

TEST(VersusScene, OpensByNameOnTheRecordWithThePlayersTurnAndFullHitPoints) {
    Versus v;
    ASSERT_NE(v.scene, nullptr);
    auto& s = v.S();
    EXPECT_EQ(s.width, 10);
    EXPECT_EQ(s.height, 10);
    EXPECT_EQ(s.tileEntities.board().CountOccupied(), 100);
    EXPECT_EQ(s.fsmSystem.CurrentStateID(), StateID::PlayerMoving);
    EXPECT_EQ(v.MovesLeft(), 4);
    EXPECT_EQ(s.playerHP, 100);
    EXPECT_EQ(s.aiHp, 100);
    EXPECT_EQ(s.gameUi->playerTxt->text, "100/100");
    EXPECT_EQ(s.gameUi->aiTxt->text, "100/100");
    EXPECT_EQ(s.gameUi->txtPlayerStep->text, "剩余步数：4");
    EXPECT_TRUE(s.gameUi->player->ActiveSelf());
    EXPECT_FALSE(s.gameUi->ai->ActiveSelf());
    EXPECT_TRUE(s.gameMoveinge) << "the entry drop is running";
}

TEST(VersusScene, RefusedTapsCostNothing) {
    struct Case {
        const char* name;
        bool computersTurn;
        int x, y;
        std::vector<std::string> texts;
        bool noMatches;
    };
    auto rows = Checker();
    rows[2][0] = rows[2][1] = '1';  // a group in the computer's half
    const Case cases[] = {
        {"a tap in the computer's half", false, 0, 2, {GameScene2::kOwnHalfOnly}, false},
        {"a tap during the computer's turn", true, 4, 7, {GameScene2::kNotYourTurn}, false},
        {"a lone tile of one's own half", false, 4, 7, {}, true},
    };
    for (const auto& c : cases) {
        Versus v;
        v.Play(rows);
        if (c.computersTurn) {
            v.S().fsmSystem.PerformTransition(modes::Transition::PlayerFinish);
            v.S().TakeTriggers();
        }
        const std::string before = v.S().tileEntities.board().Rows();
        const int moves = v.MovesLeft();
        v.Tap(c.x, c.y);
        v.Advance(1.0);
        EXPECT_EQ(v.S().TakeShownTexts(), c.texts) << c.name;
        EXPECT_EQ(v.S().tileEntities.board().Rows(), before) << c.name;
        EXPECT_EQ(v.MovesLeft(), moves) << c.name;
        EXPECT_EQ(v.S().playerHP, 100) << c.name;
        EXPECT_EQ(v.S().aiHp, 100) << c.name;
        bool noMatches = false;
        for (const auto& t : v.S().TakeTriggers())
            if (t.trigger == "NoMatches" && t.cell == c.x + c.y * 10) noMatches = true;
        EXPECT_EQ(noMatches, c.noMatches) << c.name;
    }
}

TEST(VersusScene, APlayersGroupReachingIntoTheComputersHalfIsRemovedWholeAndFallsDown) {
    Versus v;
    auto rows = Checker();
    for (int y = 3; y <= 6; ++y) rows[y][0] = '1';  // rows 3-4 are the computer's, 5-6 the player's
    v.Play(rows);
    const std::string column1 = v.Column(1);
    v.Tap(0, 6);
    v.Advance(1.5);
    EXPECT_EQ(v.S().aiHp, 96) << "one hit point per tile removed";
    EXPECT_EQ(v.S().playerHP, 100);
    EXPECT_EQ(v.S().gameUi->aiTxt->text, "96/100");
    EXPECT_EQ(v.MovesLeft(), 3);
    EXPECT_EQ(v.S().gameUi->txtPlayerStep->text, "剩余步数：3");
    // Rows 0-2 ("232") fell onto row 7; rows 0-3 were refilled, the column beside never moved.
    EXPECT_EQ(v.Column(0).substr(4), "232323");
    EXPECT_EQ(v.S().tileEntities.board().CountOccupied(), 100);
    EXPECT_EQ(v.Column(1), column1);
}

TEST(VersusScene, TheHintShowsTheLargestPlayerGroupOnceAndTheComputerPlaysItsLargestUpwards) {
    Versus v;
    auto rows = Checker();
    rows[8][0] = rows[8][1] = '4';               // the player's only group
    rows[4][0] = rows[4][1] = rows[4][2] = '1';  // the computer's largest group
    rows[0][8] = rows[0][9] = '5';               // and a smaller one
    v.Play(rows);
    v.Advance(3.6);  // 5 s into the move timer, counting the entry drop
    std::vector<int> hinted;
    for (const auto& t : v.S().TakeTriggers())
        if (t.trigger == "SuggestedMatch") hinted.push_back(t.cell);
    EXPECT_EQ(hinted, (std::vector<int>{80, 81}));
    EXPECT_TRUE(v.S().suggestedMatch);
    v.Advance(10);
    for (const auto& t : v.S().TakeTriggers()) EXPECT_NE(t.trigger, "SuggestedMatch") << "once per timer";

    // The player's timer runs out: the turn passes with its four moves unused.
    v.Advance(15.2);
    ASSERT_EQ(v.S().fsmSystem.CurrentStateID(), StateID::AIMoving);
    EXPECT_FALSE(v.S().suggestedMatch) << "leaving the turn clears the hint";
    const std::string before = v.S().tileEntities.board().Rows();
    v.Advance(4.5);
    EXPECT_EQ(v.S().playerHP, 100) << "the computer moves 5 s into its timer";
    v.Advance(2.0);
    EXPECT_EQ(v.S().playerHP, 97);
    EXPECT_EQ(v.S().gameUi->txtAiStep->text, "剩余步数：3");
    // Upward: rows 5-9 of columns 0-2 rose one row; no column shifted, the others are as they were.
    const std::string after = v.S().tileEntities.board().Rows();
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) {
            const char was = before[y * 11 + x], now = after[y * 11 + x];
            if (x > 2 || y < 4) {
                EXPECT_EQ(now, was) << x << "," << y;
            } else if (y < 9) {
                EXPECT_EQ(now, before[(y + 1) * 11 + x]) << x << "," << y;
            }
        }
}

TEST(VersusScene, AKnockOutStartsANewMatchTwoSecondsLater) {
    Versus v;
    auto rows = Checker();
    for (int x = 0; x < 4; ++x) rows[9][x] = '1';
    v.Play(rows);
    v.S().aiHp = 3;  // fewer than the group's four tiles
    v.Tap(0, 9);
    v.Advance(1.0);
    EXPECT_TRUE(v.S().gameFinished);
    EXPECT_EQ(v.S().aiHp, -1);
    EXPECT_EQ(v.S().gameUi->aiTxt->text, "0/100") << "the display stops at 0";
    EXPECT_EQ(v.S().gameUi->koShown, 1);
    v.Tap(4, 5);
    EXPECT_TRUE(v.S().TakeShownTexts().empty()) << "no taps during the knock-out";
    v.Advance(1.5);
    EXPECT_FALSE(v.S().gameFinished);
    EXPECT_EQ(v.S().aiHp, 100);
    EXPECT_EQ(v.S().playerHP, 100);
    EXPECT_EQ(v.S().gameUi->aiTxt->text, "100/100");
    EXPECT_EQ(v.S().fsmSystem.CurrentStateID(), StateID::PlayerMoving);
    EXPECT_EQ(v.MovesLeft(), 4);
}

TEST(VersusScene, AMoveOutlastingItsTurnStillFallsDownAndCostsTheNextTurnNothing) {
    Versus v;
    auto rows = Checker();
    for (int y = 6; y <= 9; ++y) rows[y][0] = '1';
    v.Play(rows);
    v.Advance(28.2);  // 0.3 s left on the first move timer
    v.Tap(0, 9);
    v.Advance(1.0);
    ASSERT_EQ(v.S().fsmSystem.CurrentStateID(), StateID::AIMoving);
    EXPECT_EQ(v.S().aiHp, 96);
    EXPECT_EQ(v.MovesLeft(), 4) << "the computer's turn keeps its four moves";
    // Down, as the player's move it was: rows 0-5 ("232323") now stand on the bottom row.
    EXPECT_EQ(v.Column(0).substr(4), "232323");
}

TEST(VersusScene, RestartingStartsTheClassicRunAgainAndANewMatch) {
    Versus v;
    auto& info = player::MyGameInfo::instance();
    info.SetGameScore(4321);
    core::World::Current().Prefs().SetInt("next_level", 7);
    const int restarts = info.ReStartGameTimes();
    v.S().aiHp = 12;
    v.S().ReStartGame();
    EXPECT_EQ(info.ReStartGameTimes(), restarts + 1);
    EXPECT_EQ(info.IsFailding(), 1);
    EXPECT_EQ(info.GameScore(), 0);
    EXPECT_EQ(core::World::Current().Prefs().GetInt("next_level", 0), 1);
    EXPECT_EQ(v.S().aiHp, 100) << "a new match";
    EXPECT_EQ(v.S().fsmSystem.CurrentStateID(), StateID::PlayerMoving);
}

TEST(VersusScene, TheRunnerShowsTheMatchTapsItsBoardAndAdvancesThroughTheComputersTurn) {
    Versus v;
    auto rows = Checker();
    for (int x = 0; x < 3; ++x) rows[9][x] = '1';
    rows[1][0] = rows[1][1] = '4';  // the computer's only group
    v.Play(rows);
    auto state = core::RunSimLine(v.ctx, R"({"cmd":"state"})");
    ASSERT_TRUE(state.contains("versus")) << state.dump();
    EXPECT_EQ(state["rows"][9], rows[9]);
    EXPECT_EQ(state["versus"]["turn"], "player");
    EXPECT_EQ(state["versus"]["movesLeft"], 4);
    EXPECT_EQ(state["versus"]["playerHP"], 100);
    EXPECT_GT(state["versus"]["timer"].get<double>(), 28);
    EXPECT_TRUE(core::RunSimLine(v.ctx, R"({"cmd":"tap","x":0,"y":9})").value("ok", false));
    core::RunSimLine(v.ctx, R"({"cmd":"advance","seconds":4})");
    state = core::RunSimLine(v.ctx, R"({"cmd":"state"})");
    EXPECT_EQ(state["versus"]["aiHp"], 97);
    EXPECT_EQ(state["versus"]["movesLeft"], 3);
    EXPECT_EQ(state["versus"]["hint"], nlohmann::json::array()) << "no group left in the player's half";
    EXPECT_FALSE(core::RunSimLine(v.ctx, R"({"cmd":"tap","x":10,"y":0})").value("ok", true));
    // The player's timer runs out; the computer plays its group 5 s into its turn.
    core::RunSimLine(v.ctx, R"({"cmd":"advance","seconds":33})");
    state = core::RunSimLine(v.ctx, R"({"cmd":"state"})");
    EXPECT_EQ(state["versus"]["turn"], "computer");
    EXPECT_EQ(state["versus"]["playerHP"], 98);
}

TEST(VersusScene, ASleepingGameLoopIsWokenForTheTimersSecondsAndTheHint) {
    Versus v;
    v.Play(Checker());
    v.Advance(3.0);  // 25.8 s left on the player's timer (the drop took 1.2 s of it)
    auto* turn = dynamic_cast<modes::TurnState*>(v.S().fsmSystem.CurrentState());
    ASSERT_NE(turn, nullptr);
    const double toHint = turn->tween.Left() - modes::PlayerState::kHintBelow;
    ASSERT_GT(toHint, 0);
    // The label shows whole seconds: the next change comes before the hint, at x.5.
    const double toLabel = turn->tween.Left() - (std::floor(turn->tween.Left() - 0.5) + 0.5);
    EXPECT_LE(v.E().SecondsUntilWake(), std::min(toHint, toLabel) + 0.002);
}
