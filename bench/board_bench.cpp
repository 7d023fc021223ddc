// What the classic board's rules cost: the group search on a full board, gravity after a large
// removal, building a board, and one whole tap (input, timed removal, gravity and its tweens)
// in game time. One tap's rules (groups and gravity) should stay within a few microseconds.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "board/Board.h"
#include "board/GameScene.h"
#include "board/TileEntity.h"
#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

core::WorldOptions BenchOptions() {
    core::WorldOptions o;
    o.inMemory = true;
    o.seed = 7;
    return o;
}

// A world with the classic scene showing `rows`, dropped in and open to taps.
struct BoardBench {
    explicit BoardBench(const std::vector<std::string>& rows) : world(BenchOptions()), ctx{world} {
        eng::log::SetQuiet(true);
        core::SetupSim(ctx);
        Build(rows);
    }
    void Build(const std::vector<std::string>& rows) {
        auto answer = core::RunSimLine(ctx, nlohmann::json{{"cmd", "board"}, {"rows", rows}}.dump());
        if (!answer.value("ok", false)) throw std::runtime_error(answer.dump());
    }
    board::GameScene& Scene() { return *dynamic_cast<board::GameScene*>(world.Engine().CurrentScene()); }
    // Lets the tween manager drop the tweens the last iteration made.
    void SweepTweens() { world.Engine().tweens.Update(); }

    core::World world;
    core::SimContext ctx;
};

// Five colours in runs of 2..4, the way a played board looks; (4, 4) is in a group of 8.
std::vector<std::string> Typical() {
    return {"1122334455", "1223344551", "2233445511", "3344551122", "4455111233",
            "5511123344", "1122334455", "2233445511", "3344551122", "4455112233"};
}

std::vector<std::string> OneColour() {
    return std::vector<std::string>(10, std::string(10, '1'));
}

void BM_GetMatchesFullBoardOneGroup(benchmark::State& state) {
    BoardBench b(OneColour());
    auto& s = b.Scene();
    std::vector<board::TileEntity*> group;
    group.reserve(100);
    for (auto _ : state) {
        group.clear();
        s.GetMatches(s.tileEntities[55], group);
        benchmark::DoNotOptimize(group.data());
    }
    state.counters["tiles"] = double(group.size());
}
BENCHMARK(BM_GetMatchesFullBoardOneGroup);

void BM_GetMatchesFullBoardTypicalGroup(benchmark::State& state) {
    BoardBench b(Typical());
    auto& s = b.Scene();
    std::vector<board::TileEntity*> group;
    group.reserve(100);
    for (auto _ : state) {
        group.clear();
        s.GetMatches(s.tileEntities[44], group);
        benchmark::DoNotOptimize(group.data());
    }
    state.counters["tiles"] = double(group.size());
}
BENCHMARK(BM_GetMatchesFullBoardTypicalGroup);

// Half of the board removed in a staircase, two columns emptied: most tiles fall and shift.
void BM_ApplyGravityAfterLargeRemoval(benchmark::State& state) {
    BoardBench b(Typical());
    auto& s = b.Scene();
    const auto full = s.tileEntities;
    for (auto _ : state) {
        state.PauseTiming();
        b.SweepTweens();
        s.tileEntities = full;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (x == 2 || x == 3 || (x + y) % 3 == 0) s.tileEntities.Clear(x + 10 * y);
        state.ResumeTiming();
        s.ApplyGravity();
    }
}
BENCHMARK(BM_ApplyGravityAfterLargeRemoval);

// The rules of one typical tap: find the group, empty its cells, close the gaps.
void BM_TapRulesGroupAndGravity(benchmark::State& state) {
    BoardBench b(Typical());
    auto& s = b.Scene();
    const auto full = s.tileEntities;
    std::vector<board::TileEntity*> group;
    group.reserve(100);
    for (auto _ : state) {
        state.PauseTiming();
        b.SweepTweens();
        s.tileEntities = full;
        state.ResumeTiming();
        group.clear();
        s.GetMatches(s.tileEntities[44], group);
        for (auto* t : group) s.tileEntities.Clear(s.IndexOf(t));
        s.ApplyGravity();
    }
    state.counters["tiles"] = double(group.size());
}
BENCHMARK(BM_TapRulesGroupAndGravity);

// The same tap's rules on the Board model alone, without tile nodes: what a headless autoplay
// or a computer opponent pays per move for the rules themselves.
void BM_BoardModelTapRules(benchmark::State& state) {
    board::Board full(10, 10);
    const auto rows = Typical();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) full.Set(x + 10 * y, board::ColorBlock(rows[y][x] - '1'));
    board::Board::CellList group;
    board::Board::MoveList moves;
    for (auto _ : state) {
        board::Board b = full;
        group.clear();
        b.GetMatches(44, group);
        for (uint8_t cell : group) b.Clear(cell);
        b.ApplyGravity(board::Board::kClassicGravity, moves);
        benchmark::DoNotOptimize(moves.size());
        benchmark::DoNotOptimize(b.AnyGroup());
    }
    state.counters["tiles"] = double(group.size());
    state.counters["moves"] = double(moves.size());
}
BENCHMARK(BM_BoardModelTapRules);

void BM_BuildBoard(benchmark::State& state) {
    BoardBench b(Typical());
    auto& s = b.Scene();
    for (auto _ : state) {
        s.ResetLevelData();
        benchmark::DoNotOptimize(s.tileEntities.begin());
    }
}
BENCHMARK(BM_BuildBoard);

// One tap from the press to the end of its gravity tweens, stepping 1/60-second frames:
// input, hit test, the timed removal with bursts, pop-ups and sounds, the record counters,
// gravity and every tween. Reports the game time it took too.
void BM_OneTapToEndOfGravity(benchmark::State& state) {
    BoardBench b(Typical());
    auto& s = b.Scene();
    auto& engine = b.world.Engine();
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.Build(Typical());
        engine.Advance(1.0);  // let the drop-in tweens end
        state.ResumeTiming();
        double start = engine.time.total;
        auto answer = core::RunSimLine(b.ctx, R"({"cmd":"tap","x":4,"y":4})");
        benchmark::DoNotOptimize(answer);
        while (s.RunningCount() > 0 || engine.tweens.AnyActive()) engine.Step(1.0 / 60.0);
        gameSeconds = engine.time.total - start;
    }
    state.counters["game_s"] = gameSeconds;
}
BENCHMARK(BM_OneTapToEndOfGravity)->Unit(benchmark::kMicrosecond);

}  // namespace
