// What a frame of the game window costs to draw, with the window's software renderer over a
// 540x960 surface that keeps its picture between frames (as the window's surface does): a
// level at rest (nothing changed: nothing drawn), the idle hint blinking, a tap's removal and
// gravity from the press until the board is still, and a popup open over the level. Counted per frame: the
// copies in the frame's list, the draw calls made for the rectangles that changed, and the pixels redrawn;
// the copies drawn from ready-coloured textures (no modulation in the blitter); the time is the
// CPU of stepping the game and drawing (the present to the screen is not in it).
// A level at rest still shows the timed reward's turning star once it is ready (twenty steps a
// second): "drawn/frame" counts the frames that changed anything.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/GameScene.h"
#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SdlRenderer.h"

namespace {

core::WorldOptions BenchOptions() {
    core::WorldOptions o;
    o.inMemory = true;
    o.seed = 5;
    return o;
}

// The classic level as the window shows it, drawn by the window's renderer.
struct FrameBench {
    FrameBench() : world(BenchOptions()), ctx{world} {
        eng::log::SetQuiet(true);
        core::SetupSim(ctx);
        Run({{"cmd", "start"}});
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        if (!sdl) throw std::runtime_error(SDL_GetError());
        renderer = std::make_unique<eng::SdlRenderer>(sdl, &world.Engine().resources);
        renderer->SetKeepsPicture(true);
        renderer->SetTargetSurface(surface);
        world.Engine().SetScreen({540, 960});
        Frame();
    }
    ~FrameBench() {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    nlohmann::json Run(const nlohmann::json& cmd) {
        auto answer = core::RunSimLine(ctx, cmd.dump());
        if (!answer.value("ok", false)) throw std::runtime_error(answer.dump());
        return answer;
    }
    // One frame of the window: a step of the game, then what changed drawn.
    void Frame() {
        world.Engine().Step(1.0 / 60.0);
        if (renderer->RenderFrame(*world.Engine().CurrentScene())) ++counts.drawn;
        auto& f = renderer->LastFrame();
        counts.items += f.items;
        counts.calls += f.drawCalls;
        counts.pixels += f.pixels;
        counts.tinted += f.tintedDrawn;
        counts.flat += f.flatDrawn;
        counts.folded += f.flatFolded;
        counts.rasterised += f.rasterised;
        ++counts.frames;
    }
    void Report(benchmark::State& state) {
        const auto& c = counts;
        auto perFrame = [&](long long v) {
            return benchmark::Counter(c.frames ? double(v) / double(c.frames) : 0.0);
        };
        state.counters["items/frame"] = perFrame(c.items);
        state.counters["drawCalls/frame"] = perFrame(c.calls);
        state.counters["pixels/frame"] = perFrame(c.pixels);
        state.counters["drawn/frame"] = perFrame(c.drawn);
        state.counters["readyTinted/frame"] = perFrame(c.tinted);
        state.counters["flat/frame"] = perFrame(c.flat);
        state.counters["folded/frame"] = perFrame(c.folded);
        state.counters["rasterised/frame"] = perFrame(c.rasterised);
        state.counters["frames"] = double(c.frames);
    }
    board::GameScene& Scene() { return *dynamic_cast<board::GameScene*>(world.Engine().CurrentScene()); }

    core::World world;
    core::SimContext ctx;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<eng::SdlRenderer> renderer;
    // What the frames drew, summed. "flat" counts the copies put down opaque on the bare
    // background, "folded" the copies lying on those that went down with them.
    struct Counts {
        long long frames = 0, drawn = 0, items = 0, calls = 0, pixels = 0, tinted = 0, flat = 0, folded = 0,
                  rasterised = 0;
        Counts& operator+=(const Counts& o) {
            frames += o.frames, drawn += o.drawn, items += o.items, calls += o.calls, pixels += o.pixels;
            tinted += o.tinted, flat += o.flat, folded += o.folded, rasterised += o.rasterised;
            return *this;
        }
    } counts;
};

void BM_FrameStillLevel(benchmark::State& state) {
    FrameBench b;
    b.Run({{"cmd", "advance"}, {"seconds", 1.0}});  // dropped in, before the hint
    b.Frame();
    b.counts = {};
    for (auto _ : state) {
        // The hint comes after five seconds without a tap; a still level is one without it.
        b.Scene().accTime = 0;
        b.Frame();
    }
    b.Report(state);
}
BENCHMARK(BM_FrameStillLevel);

void BM_FrameIdleHint(benchmark::State& state) {
    FrameBench b;
    b.Run({{"cmd", "advance"}, {"seconds", 6.0}});
    if (b.Run({{"cmd", "state"}})["hint"] != true) throw std::runtime_error("no hint after six seconds");
    b.counts = {};
    for (auto _ : state) b.Frame();
    b.Report(state);
}
BENCHMARK(BM_FrameIdleHint);

// The same frames as the window's idle wakes meet them: the game sleeps some 50 ms between two
// steps of the hint or the pickups' drift, and other programs take the caches meanwhile. So
// before each frame the caches are flushed by writing a buffer larger than them; the cost is
// then the memory a frame touches (nodes, cache entries, textures) more than its arithmetic.
// With `prefetch`, the frame starts as the window's does on waking: the renderer has what the
// last frame read fetched back first (SdlRenderer::Prefetch), then the game steps and draws.
void ColdFrames(benchmark::State& state, bool prefetch) {
    FrameBench b;
    b.Run({{"cmd", "advance"}, {"seconds", 6.0}});
    b.counts = {};
    std::vector<char> flush(64u << 20);
    char round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(flush.begin(), flush.end(), ++round);
        benchmark::DoNotOptimize(flush.data());
        state.ResumeTiming();
        if (prefetch) b.renderer->Prefetch();
        b.Frame();
    }
    b.Report(state);
}
void BM_FrameIdleHintColdCaches(benchmark::State& state) {
    ColdFrames(state, false);
}
BENCHMARK(BM_FrameIdleHintColdCaches);
void BM_FrameIdleHintColdCachesPrefetched(benchmark::State& state) {
    ColdFrames(state, true);
}
BENCHMARK(BM_FrameIdleHintColdCachesPrefetched);

// A popup over the level (the reshuffle offer: a full-screen dim, a large panel and a light
// turning behind its star), drawn frame after frame once it has opened. Its looks are more than
// the looks' cache holds: "rasterised/frame" counts the looks made again, the turning light's
// steps among them.
void BM_FramePopupOverLevel(benchmark::State& state) {
    FrameBench b;
    b.Run({{"cmd", "open"}, {"path", "Popups/ResetStarPopup"}});
    for (int i = 0; i < 60; ++i) b.Frame();
    b.counts = {};
    for (auto _ : state) b.Frame();
    b.Report(state);
}
BENCHMARK(BM_FramePopupOverLevel);

// One iteration: a fresh board, a tap on its group of eight, and the 1.7 s of frames in which
// its removal, gravity, bursts, floating scores and count-up run to their end ("drawn/frame"
// counts those that changed anything).
constexpr int kTapFrames = 100;
void BM_FrameTapRemovalAndGravity(benchmark::State& state) {
    FrameBench b;
    const std::vector<std::string> rows = {"1122334455", "1223344551", "2233445511", "3344551122",
                                           "4455111233", "5511123344", "1122334455", "2233445511",
                                           "3344551122", "4455112233"};
    FrameBench::Counts all;
    for (auto _ : state) {
        state.PauseTiming();
        b.Run({{"cmd", "board"}, {"rows", rows}});
        b.Frame();
        b.counts = {};
        state.ResumeTiming();
        b.Run({{"cmd", "tap"}, {"x", 4}, {"y", 4}});
        // The same stretch of time for every tap: looks that step slower than the frames (the
        // floating scores, the count-up) no longer ask for every frame, yet they must be counted
        // until they end.
        for (int i = 0; i < kTapFrames; ++i) b.Frame();
        all += b.counts;
    }
    b.counts = all;
    b.Report(state);
    state.counters["frames/tap"] = benchmark::Counter(double(all.frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameTapRemovalAndGravity)->Unit(benchmark::kMillisecond);

}  // namespace
