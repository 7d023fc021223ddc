// The one owner of every shared instance of a run. The game's feature objects are reached
// through `X::instance()`, which asks the current World; the World creates each on first use
// and destroys them in reverse order of creation when it ends. A test builds its own World
// (in-memory stores, a fixed seed, game time it advances), so nothing leaks between tests.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Sequence.h"

namespace eng {
class Engine;
}

namespace platform {
class Database;
class DataDirLock;
class PrefsStore;
class RecordStore;
}  // namespace platform

namespace core {

struct WorldOptions {
    std::string assetsDir;  // empty: DefaultAssetsDir()
    std::string dataDir;    // empty with inMemory false: the user's data directory (XDG)
    bool inMemory = false;  // private in-memory stores (tests)
    uint64_t seed = 0;      // 0: seeded from the clock
    bool headless = true;
    // Options that belong to higher layers ("server", "use-system-time", "now", ...).
    std::map<std::string, std::string> settings;

    std::string Setting(const std::string& key, const std::string& def = {}) const {
        auto it = settings.find(key);
        return it == settings.end() ? def : it->second;
    }
};

class World {
  public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    const WorldOptions& Options() const { return options_; }
    eng::Engine& Engine() { return *engine_; }
    platform::PrefsStore& Prefs() { return *prefs_; }
    platform::RecordStore& Records() { return *records_; }
    platform::Database& Db() { return *db_; }
    uint64_t Seed() const { return seed_; }
    // Why this run must not go on, for the player (the data directory is in use by another
    // game); empty when it may. The stores are then private to this run and touch nothing.
    const std::string& StartRefusal() const { return startRefusal_; }

    // The shared instance of T, created with T() on first use.
    template <class T>
    T& Get() {
        if (auto* found = Find<T>()) return *found;
        return Install<T>();
    }
    // The shared instance of T if it exists.
    template <class T>
    T* Find() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Installs an implementation for T (a scripted host for a host interface, say), replacing
    // none: call it before anything asks for T.
    template <class T, class Impl = T, class... A>
    Impl& Install(A&&... args) {
        assert(!Find<T>() &&
               "World::Install<T>: T exists already (its first use made it); install it before anything asks "
               "for T");
        auto holder = std::make_shared<Impl>(std::forward<A>(args)...);
        Impl* raw = holder.get();
        services_[std::type_index(typeid(T))] = static_cast<T*>(raw);
        order_.push_back(std::static_pointer_cast<void>(holder));
        RunCreateHooks(std::type_index(typeid(T)), static_cast<T*>(raw));
        return *raw;
    }

    // Runs `hook` on every shared instance of T right after it is made, in every World. This is
    // how a higher layer subscribes to a lower one's announcements (the player record to the ad
    // bridge's "rewarded video completed") without the lower one knowing it exists. A hook only
    // subscribes: it must not ask for other shared instances, which may not be made yet.
    template <class T>
    static void OnCreate(std::function<void(T&)> hook) {
        AddCreateHook(std::type_index(typeid(T)),
                      [hook = std::move(hook)](void* made) { hook(*static_cast<T*>(made)); });
    }

  private:
    static void AddCreateHook(std::type_index type, std::function<void(void*)> hook);
    static void RunCreateHooks(std::type_index type, void* made);
    eng::Task RetrySaving();

    WorldOptions options_;
    uint64_t seed_;
    World* previous_;
    std::unique_ptr<platform::DataDirLock> dirLock_;
    std::unique_ptr<platform::Database> db_;
    std::unique_ptr<platform::PrefsStore> prefs_;
    std::unique_ptr<platform::RecordStore> records_;
    std::unique_ptr<eng::Engine> engine_;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<std::shared_ptr<void>> order_;
    std::string startRefusal_;
    eng::SequenceOwner saving_;
};

namespace detail {
template <class T>
struct CreateHookRegistrar {
    explicit CreateHookRegistrar(std::function<void(T&)> hook) { World::OnCreate<T>(std::move(hook)); }
};
}  // namespace detail

// The current World's engine (frame loop, input, resources, random source).
inline eng::Engine& Eng() {
    return World::Current().Engine();
}

// The user's data directory for redtile: $XDG_DATA_HOME/redtile or ~/.local/share/redtile,
// the same for the installed game and for the one run from its build tree.
std::string DefaultDataDir();
// The installed assets (<prefix>/share/redtile) for an installed game, else the source tree's
// assets folder (where ./play runs the game from).
std::string DefaultAssetsDir();

}  // namespace core

#define REDTILE_ON_CREATE_CONCAT_INNER(a, b) a##b
#define REDTILE_ON_CREATE_CONCAT(a, b) REDTILE_ON_CREATE_CONCAT_INNER(a, b)
// REDTILE_ON_CREATE(host::AdControl, [](host::AdControl& ad) { ad.onRewardedVideoCompleted.Add(...); });
#define REDTILE_ON_CREATE(Type, ...)                                                                  \
    static const ::core::detail::CreateHookRegistrar<Type> REDTILE_ON_CREATE_CONCAT(redtileOnCreate_, \
                                                                                    __LINE__)(__VA_ARGS__)
