/*
 * Finds things by name: files under one assets folder, and node or scene factories kept in two
 * process-wide maps. The Register functions fill the maps, and every Resources object reads the
 * same ones, while the folder belongs to each object. LoadText relies on ResolveFile, which vets a
 * path before joining it to the folder. Failed lookups return null or nullopt, and Instantiate and
 * CreateScene also log an unregistered name.
 */
#include "engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace eng {
namespace {

// Built on first use, because registrars are static objects whose initialisation order across
// source files is unspecified. std::less<> lets find take a string_view directly.
std::map<std::string, Resources::PrefabFactory, std::less<>>& Prefabs() {
    static std::map<std::string, Resources::PrefabFactory, std::less<>> m;
    return m;
}
std::map<std::string, Resources::SceneFactory, std::less<>>& Scenes() {
    static std::map<std::string, Resources::SceneFactory, std::less<>> m;
    return m;
}

// Judges whole path parts: "a/../b" is refused, while "a..b" passes.
bool SafeRelative(std::string_view path) {
    if (path.empty()) return false;
    std::filesystem::path p{std::string(path)};
    if (p.is_absolute() || p.has_root_name()) return false;
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

Resources::Resources(std::string dir) : assetsDir_(std::move(dir)) {}

std::optional<std::string> Resources::ResolveFile(std::string_view path, std::string_view extension) const {
    if (!SafeRelative(path)) return std::nullopt;
    std::filesystem::path base = std::filesystem::path(assetsDir_) / std::string(path);
    std::vector<std::filesystem::path> tries;
    // An extension allows just one candidate. Without one, the exact name wins over .json, and
    // .json over .txt.
    if (!extension.empty()) {
        tries.push_back(base.string() + std::string(extension));
    } else {
        tries = {base, base.string() + ".json", base.string() + ".txt"};
    }
    // With an error_code, a failed status check counts as no file instead of throwing.
    std::error_code ec;
    for (auto& t : tries)
        if (std::filesystem::is_regular_file(t, ec)) return t.string();
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    auto file = ResolveFile(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Resources::RegisterPrefab(std::string path, PrefabFactory factory) {
    // Registering a path again replaces the earlier factory.
    Prefabs()[std::move(path)] = std::move(factory);
}
void Resources::RegisterScene(std::string name, SceneFactory factory) {
    Scenes()[std::move(name)] = std::move(factory);
}

bool Resources::HasPrefab(std::string_view path) const {
    return Prefabs().find(path) != Prefabs().end();
}

NodePtr Resources::Instantiate(std::string_view path) const {
    auto it = Prefabs().find(path);
    if (it == Prefabs().end()) {
        log::Error("resource '{}' is not registered", path);
        return nullptr;
    }
    auto node = it->second();
    // A name set by the factory is kept; otherwise "Popups/ExitPopup" gives "ExitPopup".
    if (node && node->name.empty()) {
        auto slash = path.rfind('/');
        node->name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    }
    return node;
}

bool Resources::HasScene(std::string_view name) const {
    return Scenes().find(name) != Scenes().end();
}

std::vector<std::string> Resources::SceneNames() const {
    std::vector<std::string> names;
    for (auto& [name, factory] : Scenes()) names.push_back(name);
    return names;
}

std::shared_ptr<Scene> Resources::CreateScene(std::string_view name) const {
    auto it = Scenes().find(name);
    if (it == Scenes().end()) {
        log::Error("scene '{}' is not registered", name);
        return nullptr;
    }
    auto scene = it->second();
    if (scene && scene->name.empty()) scene->name = std::string(name);
    return scene;
}

}  // namespace eng
