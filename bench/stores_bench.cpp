// What a store write and read cost: the game writes many keys every level, so a write should
// cost microseconds, not a disk sync.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "platform/Database.h"
#include "platform/PrefsStore.h"
#include "platform/RecordStore.h"
#include "util/Format.h"

namespace {

namespace fs = std::filesystem;

// A database in a fresh temporary directory (removed afterwards), or in memory.
struct Bench {
    explicit Bench(bool onFile) {
        eng::log::SetQuiet(true);
        std::string path = ":memory:";
        if (onFile) {
            std::string tmpl = (fs::temp_directory_path() / "redtile-bench-XXXXXX").string();
            if (mkdtemp(tmpl.data())) dir = tmpl;
            path = (dir / "redtile.db").string();
        }
        db = std::make_unique<platform::Database>(path);
        prefs = std::make_unique<platform::PrefsStore>(*db);
        records = std::make_unique<platform::RecordStore>(*db);
    }
    ~Bench() {
        records.reset();
        prefs.reset();
        db.reset();
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<platform::Database> db;
    std::unique_ptr<platform::PrefsStore> prefs;
    std::unique_ptr<platform::RecordStore> records;
};

void BM_PrefsSetInt(benchmark::State& state) {
    Bench b(state.range(0) != 0);
    int32_t v = 0;
    for (auto _ : state) b.prefs->SetInt("TodayVideo", ++v);  // a new value each time: a real write
    state.SetLabel(state.range(0) ? "file" : "memory");
}
BENCHMARK(BM_PrefsSetInt)->Arg(1)->Arg(0);

void BM_PrefsSetString(benchmark::State& state) {
    Bench b(state.range(0) != 0);
    const std::string a = "2026/12/22 08:00:00", c = "2026/12/23 08:00:00";
    bool flip = false;
    for (auto _ : state) b.prefs->SetString("OnlineDataTime", (flip = !flip) ? a : c);
    state.SetLabel(state.range(0) ? "file" : "memory");
}
BENCHMARK(BM_PrefsSetString)->Arg(1)->Arg(0);

void BM_PrefsGetInt(benchmark::State& state) {
    Bench b(state.range(0) != 0);
    for (int i = 0; i < 200; ++i) b.prefs->SetInt(util::Format("key{0}", i), i);
    for (auto _ : state) benchmark::DoNotOptimize(b.prefs->GetInt("key123", 0));
    state.SetLabel(state.range(0) ? "file" : "memory");
}
BENCHMARK(BM_PrefsGetInt)->Arg(1)->Arg(0);

const char* const kKeys[20] = {"Alllevel", "Todaylevel", "AllVideo", "TodayVideo", "AllCashRed", "k5",  "k6",
                               "k7",       "k8",         "k9",       "k10",        "k11",        "k12", "k13",
                               "k14",      "k15",        "k16",      "k17",        "k18",        "k19"};

// Twenty keys written together in one group, as the end of a level does.
void BM_PrefsTwentyKeysInAGroup(benchmark::State& state) {
    Bench b(state.range(0) != 0);
    int32_t v = 0;
    for (auto _ : state) {
        platform::Database::WriteGroup group(*b.db);
        ++v;
        for (int k = 0; k < 20; ++k) b.prefs->SetInt(kKeys[k], v + k);
    }
    state.SetLabel(state.range(0) ? "file" : "memory");
}
BENCHMARK(BM_PrefsTwentyKeysInAGroup)->Arg(1)->Arg(0);

void BM_RecordSaveLoad(benchmark::State& state) {
    Bench b(state.range(0) != 0);
    nlohmann::json record = {
        {"redIcon", 0}, {"rmb", 1.5}, {"rmbTimes", 3}, {"records", nlohmann::json::array()}};
    for (int i = 0; i < 10; ++i)
        record["records"].push_back(
            {{"key", util::Format("wd{0}", i)}, {"time", "2026/12/22 08:00:00"}, {"rmb", 0.3}});
    int v = 0;
    for (auto _ : state) {
        record["redIcon"] = ++v;
        b.records->Save("redDataKey", record);
        benchmark::DoNotOptimize(b.records->Load("redDataKey"));
    }
    state.SetLabel(state.range(0) ? "file" : "memory");
}
BENCHMARK(BM_RecordSaveLoad)->Arg(1)->Arg(0);

// Another program holds the save file's write lock: neither a write (which then waits in
// memory) nor the retry of what waits may hold a frame (16.7 ms); before, each took 2 s.
struct LockedBench : Bench {
    LockedBench() : Bench(true) {
        sqlite3_open((dir / "redtile.db").c_str(), &other);
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~LockedBench() {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    sqlite3* other = nullptr;
};

void BM_WriteWhileLocked(benchmark::State& state) {
    LockedBench b;
    int32_t v = 0;
    for (auto _ : state) b.prefs->SetInt("TodayVideo", ++v);
    state.counters["waiting"] = double(b.db->WaitingWrites());
}
BENCHMARK(BM_WriteWhileLocked);

void BM_RetryWhileLocked(benchmark::State& state) {
    LockedBench b;
    b.prefs->SetInt("TodayVideo", 1);
    for (auto _ : state) benchmark::DoNotOptimize(b.db->Retry());
}
BENCHMARK(BM_RetryWhileLocked)->Unit(benchmark::kMillisecond);

}  // namespace
