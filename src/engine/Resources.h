// Resources by path, as the game names them: text assets under the assets folder
// ("Levels/12", "GameConfig/ScoreConfig"), and node factories ("prefabs") registered under
// their path ("Popups/ExitPopup"), plus scene factories by scene name ("GameScene").
//
// Factories register themselves from the file that defines them (REDTILE_PREFAB), so adding
// a popup touches no central list.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"

namespace eng {

class Scene;

class Resources {
  public:
    using PrefabFactory = std::function<NodePtr()>;
    using SceneFactory = std::function<std::shared_ptr<Scene>()>;

    explicit Resources(std::string assetsDir = {});

    const std::string& AssetsDir() const { return assetsDir_; }
    void SetAssetsDir(std::string dir) { assetsDir_ = std::move(dir); }

    // The text of "path", "path.json" or "path.txt" under the assets folder. A path that is
    // absolute or climbs out of the folder ("..") is refused. Nothing when missing.
    std::optional<std::string> LoadText(std::string_view path) const;
    // The file an asset path names, or nothing when it is refused or missing.
    std::optional<std::string> ResolveFile(std::string_view path, std::string_view extension = {}) const;

    // Process-wide registries; a World's Resources reads them.
    static void RegisterPrefab(std::string path, PrefabFactory factory);
    static void RegisterScene(std::string name, SceneFactory factory);

    bool HasPrefab(std::string_view path) const;
    // A new node from the factory under the path (named after the path's last part);
    // null, with an error in the log, when nothing is registered there.
    NodePtr Instantiate(std::string_view path) const;
    bool HasScene(std::string_view name) const;
    std::shared_ptr<Scene> CreateScene(std::string_view name) const;
    // The registered scene names, sorted.
    std::vector<std::string> SceneNames() const;

  private:
    std::string assetsDir_;
};

namespace detail {
struct PrefabRegistrar {
    PrefabRegistrar(const char* path, Resources::PrefabFactory f) {
        Resources::RegisterPrefab(path, std::move(f));
    }
};
struct SceneRegistrar {
    SceneRegistrar(const char* name, Resources::SceneFactory f) {
        Resources::RegisterScene(name, std::move(f));
    }
};
}  // namespace detail

#define REDTILE_CONCAT_INNER(a, b) a##b
#define REDTILE_CONCAT(a, b) REDTILE_CONCAT_INNER(a, b)
// Registers node type T (default-constructible) under a resource path, e.g.
// REDTILE_PREFAB("Popups/ExitPopup", ExitPopup);
#define REDTILE_PREFAB(path, T)                                                           \
    static const ::eng::detail::PrefabRegistrar REDTILE_CONCAT(redtilePrefab_, __LINE__)( \
        path, [] { return std::static_pointer_cast<::eng::Node>(std::make_shared<T>()); })
// Registers scene type T under a scene name, e.g. REDTILE_SCENE("GameScene", GameScene);
#define REDTILE_SCENE(name, T)                                                          \
    static const ::eng::detail::SceneRegistrar REDTILE_CONCAT(redtileScene_, __LINE__)( \
        name, [] { return std::static_pointer_cast<::eng::Scene>(std::make_shared<T>()); })

}  // namespace eng
