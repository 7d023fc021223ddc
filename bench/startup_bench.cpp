// Start-up to the first drawn frame, inside the process: the World (stores, engine), the start
// scene (the --scene default), its first frame, and drawing it onto an offscreen surface with a fresh
// renderer (font opening, text shaping and texture upload included). Not included: process start, dynamic
// linking and the one-time fontconfig lookup, which only a measurement of the real binary
// from outside shows (`redtile --headless --frames 1 --screenshot x.png` under hyperfine or
// /usr/bin/time -v). Also the cost of one steady frame of the classic board drawn in software.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "app/App.h"
#include "core/Options.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SdlRenderer.h"

namespace {

core::WorldOptions StartupOptions() {
    core::WorldOptions o;
    o.inMemory = true;
    o.seed = 7;
    return o;
}

// The scene the game starts in, as --scene defaults it.
std::string StartSceneName() {
    for (auto& o : core::AllOptions())
        if (o.name == "scene") return o.defaultValue;
    return "GameScene";
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    eng::log::SetQuiet(true);
    const std::string start = StartSceneName();
    eng::FindCjkFont();  // the process-wide lookup, done once by the real game as well
    for (auto _ : state) {
        core::World world(StartupOptions());
        app::StartScene(world, start);
        world.Engine().Step(1.0 / 60.0);
        auto shot = eng::RenderSnapshot(*world.Engine().CurrentScene(), &world.Engine().resources);
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_SteadyFrameInSoftware(benchmark::State& state) {
    eng::log::SetQuiet(true);
    core::World world(StartupOptions());
    app::StartScene(world, "GameScene");
    world.Engine().Advance(2.0);
    auto* scene = world.Engine().CurrentScene();
    auto size = scene->Screen();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sr = SDL_CreateSoftwareRenderer(surface);
    {
        eng::SdlRenderer renderer(sr, &world.Engine().resources);
        for (auto _ : state) {
            world.Engine().Step(1.0 / 60.0);
            renderer.Render(*scene);
            SDL_RenderFlush(sr);
        }
    }
    SDL_DestroyRenderer(sr);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SteadyFrameInSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
