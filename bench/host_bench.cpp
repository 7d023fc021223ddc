// What an analytics event costs on the frame loop: each one rewrites both dictionaries and the
// tally in the RecordStore, so a level start that counts six events must still cost well under
// a frame. And what a host callback message costs from Post to its receiver.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "host/AdControl.h"
#include "host/HostActivity.h"
#include "host/ScriptedHost.h"
#include "host/UmengDisMgr.h"

namespace {
namespace fs = std::filesystem;

struct HostBenchWorld {
    fs::path dir;
    std::unique_ptr<core::World> world;
    explicit HostBenchWorld(bool onFile) {
        eng::log::SetQuiet(true);
        core::WorldOptions o;
        o.seed = 1;
        o.inMemory = !onFile;
        if (onFile) {
            std::string tmpl = (fs::temp_directory_path() / "redtile-hostbench-XXXXXX").string();
            if (mkdtemp(tmpl.data())) dir = tmpl;
            o.dataDir = dir.string();
        }
        world = std::make_unique<core::World>(o);
        world->Install<host::HostActivity, host::ScriptedHost>();
    }
    ~HostBenchWorld() {
        world.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }
};

void BM_CountOnNumber(benchmark::State& state) {
    HostBenchWorld w(state.range(0) != 0);
    auto& u = host::UmengDisMgr::Instance();
    // A grown dictionary: a long-played installation has counted many keys.
    for (int i = 0; i < 150; ++i) u.CountOnPeoples("key_" + std::to_string(i), std::to_string(i));
    int n = 0;
    for (auto _ : state) u.CountOnNumber("level_startu", std::to_string(++n % 50) + "_0");
    state.SetLabel(state.range(0) ? "SQLite file" : "in memory");
}
BENCHMARK(BM_CountOnNumber)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HostMessageToSlot(benchmark::State& state) {
    HostBenchWorld w(false);
    auto& ad = host::AdControl::Instance();
    int fired = 0;
    ad.GetAdIntDynamicParams([&](const std::string&) { ++fired; });
    auto& engine = w.world->Engine();
    for (auto _ : state) {
        host::HostActivity::Post({"AndroidHelper", "DynamicInfoCallback", std::string("100:10:200:1")});
        engine.mainQueue.Drain();
    }
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_HostMessageToSlot);

}  // namespace
