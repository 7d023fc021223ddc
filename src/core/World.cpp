#include "core/World.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/DataDirLock.h"
#include "platform/Database.h"
#include "platform/PrefsStore.h"
#include "platform/RecordStore.h"

namespace core {
namespace {
World* gCurrent = nullptr;
}

std::string DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and would put the player's data
    // wherever the game happened to be started: it is ignored, as other programs ignore it.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/redtile";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/redtile";
    return ".redtile";
}

std::string DefaultAssetsDir() {
    // An installed game reads the assets installed with it (<prefix>/share/redtile beside
    // <prefix>/bin), wherever the prefix was moved or unpacked; a game run from its build tree
    // has none there and reads the source tree's. An installed game whose assets are gone
    // names their installed place in its complaint, not a source tree the player never had.
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return std::string(REDTILE_SOURCE_ASSETS);
        fs::path installed = (exe.parent_path() / REDTILE_INSTALLED_ASSETS).lexically_normal();
        if (fs::is_regular_file(installed / "game_configuration.json", ec)) return installed.string();
        if (fs::is_directory(REDTILE_SOURCE_ASSETS, ec)) return std::string(REDTILE_SOURCE_ASSETS);
        return installed.string();
    }();
    return dir;
}

World::World(WorldOptions options) : options_(std::move(options)), previous_(gCurrent) {
    if (options_.assetsDir.empty()) options_.assetsDir = DefaultAssetsDir();
    seed_ = options_.seed
                ? options_.seed
                : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string dbPath = ":memory:";
    if (!options_.inMemory) {
        std::string dir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) eng::log::Error("cannot create the data directory {}: {}", dir, ec.message());
        eng::log::Info("player data in {}, assets from {}", dir, options_.assetsDir);
        dirLock_ = std::make_unique<platform::DataDirLock>(dir);
        if (dirLock_->Held()) {
            dbPath = (std::filesystem::path(dir) / "redtile.db").string();
        } else {
            startRefusal_ = dirLock_->Refusal();
            eng::log::Error("{}", startRefusal_);
        }
    }
    gCurrent = this;
    engine_ = std::make_unique<eng::Engine>(options_.assetsDir, seed_);
    db_ = std::make_unique<platform::Database>(dbPath);
    // Writes the save file refused are tried again once a second until it takes them.
    db_->onFellBehind = [this] {
        if (saving_.RunningCount() == 0) saving_.StartSequence(RetrySaving(), "retry saving");
    };
    prefs_ = std::make_unique<platform::PrefsStore>(*db_);
    records_ = std::make_unique<platform::RecordStore>(*db_);
    // Commits are atomic at once; a pause may be the last moment the process lives (the
    // system may kill a paused game), so that is when they are made power-cut safe.
    engine_->onApplicationPause.Add([this](bool paused) {
        if (!paused) return;
        prefs_->Flush();
        db_->Checkpoint();
    });
    // Tallies kept in memory (the tiles removed) reach the file within about a second.
    engine_->onFrameEnd.Add([this] { prefs_->FlushIfDue(); });
}

eng::Task World::RetrySaving() {
    while (db_->WaitingWrites() > 0) {
        co_await eng::Wait(1.0, eng::Clock::Real);
        db_->Retry();
    }
}

World::~World() {
    saving_.StopAll();
    // Scenes first: their nodes may still call into shared instances as they go.
    if (engine_) {
        if (auto* s = engine_->CurrentScene()) s->Destroy();
    }
    while (!order_.empty()) order_.pop_back();
    services_.clear();
    engine_.reset();
    if (previous_ && previous_->engine_) eng::SetActiveScheduler(&previous_->engine_->scheduler);
    records_.reset();
    prefs_.reset();
    if (db_) db_->Checkpoint();
    db_.reset();
    gCurrent = previous_;
}

World& World::Current() {
    assert(gCurrent && "no World: create a core::World before using shared instances");
    return *gCurrent;
}

bool World::HasCurrent() {
    return gCurrent != nullptr;
}

namespace {
std::unordered_map<std::type_index, std::vector<std::function<void(void*)>>>& CreateHooks() {
    static std::unordered_map<std::type_index, std::vector<std::function<void(void*)>>> hooks;
    return hooks;
}
}  // namespace

void World::AddCreateHook(std::type_index type, std::function<void(void*)> hook) {
    CreateHooks()[type].push_back(std::move(hook));
}

void World::RunCreateHooks(std::type_index type, void* made) {
    auto it = CreateHooks().find(type);
    if (it == CreateHooks().end()) return;
    for (auto& hook : it->second) hook(made);
}

}  // namespace core
