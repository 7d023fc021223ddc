// Headless autoplay: how many classic levels per second the whole game plays when the greedy
// player drives it (real input path, timed removals, count-off, envelopes, replays), with the
// frame loop skipping idle time to the next wake-up. The tuning runs of the runner's
// "autoplay" are only as fast as this.
#include <benchmark/benchmark.h>

#include "board/AutoPlayer.h"
#include "core/World.h"
#include "engine/Log.h"

namespace {

core::WorldOptions BenchOptions() {
    core::WorldOptions o;
    o.inMemory = true;
    o.seed = 11;
    return o;
}

void BM_AutoplayLevels(benchmark::State& state) {
    eng::log::SetQuiet(true);
    core::World world(BenchOptions());
    board::AutoPlayer player(world);
    player.Play(1);  // the scene start and the first level out of the measurement
    int64_t levels = 0, frames = 0;
    for (auto _ : state) {
        auto stats = player.Play(int(state.range(0)));
        levels += stats.levels;
        frames += stats.frames;
    }
    state.counters["levels/s"] = benchmark::Counter(double(levels), benchmark::Counter::kIsRate);
    state.counters["frames/level"] = levels ? double(frames) / double(levels) : 0.0;
}
BENCHMARK(BM_AutoplayLevels)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
