// Taps through the scenario runner: the real scene, the real input path (press and release
// in screen pixels), game time advanced frame by frame. Refusals, scoring, the removal's
// timing, red-envelope tiles, the input gate, overlapping removals and the runner's errors.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/ColorTile.h"
#include "board/GameScene.h"
#include "engine/Engine.h"
#include "support/BoardRows.h"
#include "support/BoardWorld.h"
#include "ui/Popup.h"

using nlohmann::json;
using testing_support::BoardWorld;
using testing_support::Checker;

namespace {

int Count(const std::vector<std::string>& rows, char c) {
    int n = 0;
    for (auto& r : rows) n += std::count(r.begin(), r.end(), c);
    return n;
}

// Records the red-envelope calls and prop taps, with how many cells were empty at the time.
class RecordingScene : public board::GameScene {
  public:
    struct Call {
        std::string what;
        int emptyCells;
    };
    std::vector<Call> calls;
    int EmptyCells() const {
        return static_cast<int>(std::count(tileEntities.begin(), tileEntities.end(), nullptr));
    }
    void ClickRedTile() override { calls.push_back({"bubble", EmptyCells()}); }
    void ClickRedTile2() override { calls.push_back({"cash", EmptyCells()}); }

  protected:
    void OnPropTarget(board::TileEntity& tile) override { calls.push_back({"prop", IndexOf(&tile)}); }
};

}  // namespace

TEST(Tap, ALoneTileIsRefusedAndChangesNothingButTheHintTimer) {
    BoardWorld w;
    w.BuildBoard(Checker());
    auto& s = w.Scene();
    w.State();  // drop what the build produced
    s.accTime = 5;
    s.checkTime = 5;
    w.Tap(4, 4);
    auto state = w.State();
    EXPECT_EQ(state["rows"], Checker());
    EXPECT_EQ(state["score"], 0);
    EXPECT_EQ(state["sounds"], json::array({"CubePressError"}));
    EXPECT_EQ(state["triggers"], json::parse(R"([{"cell":44,"trigger":"NoMatches"}])"));
    EXPECT_LT(s.accTime, 0.05);
    EXPECT_GE(s.checkTime, 5);
}

TEST(Tap, AGroupScoresItsRowsEachCappedAtAHundred) {
    struct Case {
        const char* name;
        int row1Score;  // addScore of the second row, or -1 to keep the table's
        int expected;   // with the first row's addScore added
    };
    for (Case c : {Case{"shipped table", -1, -1}, Case{"a row of 150 counts as 100", 150, 100},
                   Case{"a row of 100 stays", 100, 100}}) {
        BoardWorld w;
        auto rows = Checker();
        rows[9][0] = '1';
        rows[9][1] = '1';
        w.BuildBoard(rows);
        auto& s = w.Scene();
        if (c.row1Score >= 0) s.listScore[1].addScore = c.row1Score;
        int expected = s.listScore[0].addScore + (c.expected < 0 ? s.listScore[1].addScore : c.expected);
        int score = s.gameState.score;
        int added = 0, times = 0;
        s.onScoreAdded.Add([&](int32_t a, int32_t t) {
            added = a;
            times = t;
        });
        w.Tap(0, 9);
        // Scored in full at once, before the second tile vanishes.
        auto state = w.State();
        EXPECT_EQ(state["score"], score + expected) << c.name;
        EXPECT_EQ(state["levelScore"], expected) << c.name;
        EXPECT_EQ(added, expected);
        EXPECT_EQ(times, 2);
        EXPECT_EQ(state["rows"][9].get<std::string>().substr(0, 2), ".1") << c.name;
        w.Settle();
        state = w.State();
        EXPECT_EQ(Count(state["rows"], '1'), 0);
        EXPECT_EQ(state["sounds"], json::array({"消除方块"}));  // the second tile; the first came before
    }
}

TEST(Tap, AGroupOfEightTakesFiveLongStepsAndThreeShortOnes) {
    for (int size : {8, 4}) {
        BoardWorld w;
        w.ctx.frameSeconds = 0.001;  // fine frames so the steps can be timed
        auto rows = Checker();
        for (int x = 0; x < size; ++x) rows[0][x] = '1';
        w.BuildBoard(rows);
        auto& s = w.Scene();
        std::vector<double> removedAt;
        for (int x = 0; x < size; ++x)
            s.tileEntities[x]->onExplode.Add([&] { removedAt.push_back(w.Engine().time.total); });
        std::vector<int> praised;
        s.onPraise.Add([&](int32_t n) { praised.push_back(n); });
        w.Tap(0, 0);
        w.Run({{"cmd", "advance"}, {"seconds", 1}});
        ASSERT_EQ(removedAt.size(), size_t(size));
        for (int k = 1; k < size; ++k) {
            double step = k <= 5 ? 0.1 : 0.01;
            EXPECT_NEAR(removedAt[k] - removedAt[k - 1], step, 0.0015) << "step " << k << " of " << size;
        }
        EXPECT_EQ(praised, size > 4 ? std::vector<int>{size} : std::vector<int>{});
        EXPECT_EQ(Count(w.Rows(), '1'), 0);
    }
}

TEST(Tap, AMarkedLoneTileIsRemovedAloneAndOpensItsEnvelopeOnce) {
    for (const char* mark : {"bubble", "cash"}) {
        BoardWorld w;
        auto& scene = w.UseScene(std::make_shared<RecordingScene>());
        w.BuildBoard(Checker(), {{mark, {44}}});
        EXPECT_EQ(w.State()[mark], json::array({44}));
        w.Tap(4, 4);
        w.Settle();
        auto state = w.State();
        EXPECT_EQ(state["score"], scene.listScore[0].addScore) << mark;
        EXPECT_EQ(state[mark], json::array()) << mark;
        ASSERT_EQ(scene.calls.size(), 1u) << mark;
        EXPECT_EQ(scene.calls[0].what, mark);
        // Column 4 fell by one row into the gap.
        auto expected = Checker();
        for (int y = 4; y > 0; --y) expected[y][4] = expected[y - 1][4];
        expected[0][4] = '.';
        EXPECT_EQ(state["rows"], expected) << mark;
    }
}

TEST(Tap, AMarkedTileInsideAGroupOpensAtItsTurn) {
    BoardWorld w;
    auto& scene = w.UseScene(std::make_shared<RecordingScene>());
    auto rows = Checker();
    for (int x = 0; x < 6; ++x) rows[0][x] = '1';
    // Removal order from (0, 0) runs right along the row: (3, 0) is the fourth tile.
    w.BuildBoard(rows, {{"cash", {3}}});
    w.Tap(0, 0);
    w.Settle();
    ASSERT_EQ(scene.calls.size(), 1u);
    EXPECT_EQ(scene.calls[0].what, "cash");
    EXPECT_EQ(scene.calls[0].emptyCells, 3);  // three tiles gone before its turn, none after
    EXPECT_EQ(w.State()["score"], 5 + 15 + 25 + 35 + 45 + 55);
}

TEST(Tap, AColumnEmptiedOnTheLeftShiftsTheRestLeft) {
    BoardWorld w;
    auto rows = Checker();
    for (int y = 0; y < 10; ++y) rows[y][0] = '1';
    w.BuildBoard(rows);
    w.Tap(0, 5);
    w.Settle(3);
    auto after = w.Rows();
    for (int y = 0; y < 10; ++y) EXPECT_EQ(after[y], rows[y].substr(1) + ".");
    // And the tiles are drawn where their cells are.
    auto& s = w.Scene();
    for (int i = 0; i < 100; ++i)
        if (auto* t = s.tileEntities[i]) {
            ASSERT_NEAR(t->WorldPosition().x, s.tilePositions[i].x, 1e-3);
        }
}

TEST(Tap, TheInputGate) {
    BoardWorld w;
    auto& scene = w.UseScene(std::make_shared<RecordingScene>());
    auto rows = Checker();
    rows[9][0] = rows[9][1] = '1';
    rows[0][0] = rows[0][1] = '1';
    w.BuildBoard(rows, {{"wait", false}});
    // During the drop-in: the board is moving and not open yet.
    w.Tap(0, 9);
    EXPECT_EQ(w.State()["rows"], rows);
    w.Run({{"cmd", "advance"}, {"seconds", 1.5}});
    auto state = w.State();
    EXPECT_TRUE(state["gameStarted"]);
    EXPECT_FALSE(state["gameMoveinge"]);

    // One popup open and no prop: ignored. With a prop, the tap goes to the prop.
    scene.currentPopups.push_back(std::make_shared<ui::Popup>());
    w.Tap(0, 9);
    EXPECT_EQ(w.Rows(), rows);
    scene.props().isProping = true;
    w.Tap(0, 9);
    EXPECT_EQ(w.Rows(), rows);
    ASSERT_EQ(scene.calls.size(), 1u);
    EXPECT_EQ(scene.calls[0].what, "prop");
    EXPECT_EQ(scene.calls[0].emptyCells, 90);  // the cell index it was handed
    // Two popups: ignored even with a prop.
    scene.currentPopups.push_back(std::make_shared<ui::Popup>());
    w.Tap(0, 9);
    EXPECT_EQ(scene.calls.size(), 1u);
    scene.currentPopups.clear();
    scene.props().isProping = false;

    // A claimed tile ignores taps: the second tap on the group scores nothing more.
    w.Tap(0, 9);
    int score = w.State()["score"];
    w.Tap(1, 9);
    EXPECT_EQ(w.State()["score"], score);
    w.Settle();
    // After the level ends, taps are ignored.
    scene.gameFinished = true;
    w.Tap(0, 1);  // the top pair, one row lower after the gravity above
    w.Settle();
    EXPECT_EQ(Count(w.Rows(), '1'), 2);
}

TEST(Tap, OverlappingRemovalsRecycleEachTileOnce) {
    BoardWorld w;
    auto rows = Checker();
    rows[0] = "1111111111";
    rows[2][6] = rows[3][6] = '1';  // C and D, below row 0's tile of column 6 but not touching it
    rows[8][5] = rows[9][5] = '4';  // B
    w.BuildBoard(rows);
    auto& s = w.Scene();
    board::TileEntity* a5 = s.tileEntities[5];
    w.Tap(0, 0);  // A: the whole top row, ten steps
    w.Tap(5, 9);  // B: column 5 falls two rows, bringing A's claimed tile next to C
    for (int i = 0; i < 60 && s.tileEntities[25] != a5; ++i) w.Engine().Step(1.0 / 60);
    ASSERT_EQ(s.tileEntities[25], a5);
    w.Tap(6, 2);  // C's group holds A's claimed tile too
    w.Settle(3);
    auto state = w.State();
    EXPECT_EQ(Count(state["rows"], '1'), 0);
    EXPECT_TRUE(state["log"].empty()) << state["log"].dump();
    size_t onBoard = 100 - std::count(s.tileEntities.begin(), s.tileEntities.end(), nullptr);
    size_t active = 0;
    for (auto* pool : s.gamePools->blockPools) active += pool->ActiveCount();
    EXPECT_EQ(active, onBoard);
    EXPECT_EQ(onBoard, 100u - 10 - 2 - 2);
}

TEST(Tap, RunnerErrorsAnswerAndTheRunnerGoesOn) {
    BoardWorld w;
    auto bad = [&](const std::string& line, const std::string& says) {
        auto a = w.RunRaw(line);
        EXPECT_FALSE(a["ok"]) << line;
        EXPECT_NE(a.value("error", "").find(says), std::string::npos) << line << " -> " << a.dump();
    };
    bad(R"({"cmd":"tap","x":1,"y":1})", "no board");
    bad(R"({"cmd":"board","rows":["1111111111"]})", "rows");
    bad(R"({"cmd":"board","rows":["111111111X","1","1","1","1","1","1","1","1","1"]})", "rows");
    auto ten = json(Checker()).dump();
    bad(R"({"cmd":"board","rows":)" + ten + R"(,"colors":"many"})", "colors");
    bad(R"({"cmd":"board","rows":)" + ten + R"(,"cash":[100]})", "cash");
    bad(R"({"cmd":"board","rows":)" + ten + R"(,"wait":1})", "wait");
    w.BuildBoard(Checker());
    bad(R"({"cmd":"tap","x":10,"y":0})", "between 0 and 9");
    bad(R"({"cmd":"tap","x":"1","y":0})", "'x'");
    bad(R"({"cmd":"shake"})", "unknown command");
    EXPECT_EQ(w.Rows(), Checker());
}
