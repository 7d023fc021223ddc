/*
 * Polls the two watched folders for files whose time or size changed and has them loaded again on
 * the frame loop. The constructor records a first set of stamps. The thread made by Start then
 * calls Scan, which takes a new set, compares it with seen_ and posts the changed paths to the
 * queue. Apply runs from there and touches no member, so a posted job does not need the watcher to
 * be alive still. mutex_ covers only stopping_; seen_ has no lock and belongs to whichever thread
 * scans.
 */
#include "board/AssetWatch.h"

#include <fmt/format.h>

#include <chrono>

#include "board/Level.h"
#include "core/Options.h"
#include "economy/ConfigMgr.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"
#include "ui/BaseScene.h"

namespace board {

REDTILE_OPTION("watch", "", "",
               "read the configuration sheets and level files again when they change while the game runs "
               "(the next level start uses them; for designers)");

namespace {

namespace fs = std::filesystem;

constexpr const char* kSheets = "GameConfig";
constexpr const char* kLevels = "Levels";

// "Levels/12.json" -> "Levels/12", the path the level start asks for.
std::string LevelPath(const std::string& file) {
    auto p = fs::path(file);
    return (p.parent_path() / p.stem()).generic_string();
}

}  // namespace

// Look reads dir_, so dir_ has to stay declared before seen_ in the class: members are set in that
// order.
AssetWatch::AssetWatch(fs::path assetsDir) : dir_(std::move(assetsDir)), seen_(Look()) {}

AssetWatch::~AssetWatch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Cuts the current wait short; the join then lasts at most as long as a scan already running.
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AssetWatch::Start(eng::MainQueue& queue, double period) {
    eng::log::Info("watching {}/{} and {}/{} for changes", dir_.string(), kSheets, dir_.string(), kLevels);
    thread_ = std::thread([this, &queue, period] {
        const auto every = std::chrono::duration<double>(period);
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, every, [this] { return stopping_; })) {
            // Scan touches the disk, so the lock is dropped meanwhile and the destructor can set
            // stopping_ at once. The wait tests the flag before it sleeps, so a stop during a scan
            // is not missed.
            lock.unlock();
            auto changed = Scan();
            if (!changed.empty()) queue.Post([changed] { Apply(changed); });
            lock.lock();
        }
    });
}

std::map<std::string, AssetWatch::Stamp> AssetWatch::Look() const {
    std::map<std::string, Stamp> out;
    std::error_code ec;
    auto add = [&](const fs::directory_entry& e, bool sheetsOnly) {
        std::error_code fileError;
        if (!e.is_regular_file(fileError)) return;
        if (sheetsOnly && e.path().extension() != ".json") return;  // the README and the chart
        Stamp s{e.last_write_time(fileError), e.file_size(fileError)};
        if (!fileError) out[fs::relative(e.path(), dir_, fileError).generic_string()] = s;
    };
    // A missing folder sets ec and yields an end iterator, so it counts as having no files.
    for (auto& e : fs::directory_iterator(dir_ / kSheets, ec)) add(e, true);
    for (auto it = fs::recursive_directory_iterator(dir_ / kLevels, ec); !ec && it != fs::end(it);
         it.increment(ec))
        add(*it, false);
    return out;
}

std::vector<std::string> AssetWatch::Scan() {
    auto now = Look();
    std::vector<std::string> changed;
    for (auto& [file, stamp] : now) {
        auto it = seen_.find(file);
        // A deleted file is not reported, but it leaves seen_, so it counts as new if it comes
        // back.
        if (it == seen_.end() || !(it->second == stamp)) changed.push_back(file);
    }
    // The stamp is kept whether or not the file then loads, so a broken file is tried again only
    // after its next change.
    seen_ = std::move(now);
    return changed;
}

std::vector<std::string> AssetWatch::Apply(const std::vector<std::string>& changed) {
    std::vector<std::string> messages;
    for (auto& file : changed) {
        std::string error;
        auto p = fs::path(file);
        // "GameConfig/ECPMConfig.json" reloads the sheet "ECPMConfig"; any other path is taken as
        // a level file.
        if (p.parent_path() == kSheets)
            error = economy::ConfigMgr::Instance().ReloadSheet(p.stem().string());
        else
            error = Level::Reload(LevelPath(file));
        if (error.empty()) {
            eng::log::Info("{} changed: read again for the next level start", file);
            continue;
        }
        // The scene message is one short line; the reason goes to the log (and the console).
        eng::log::Error("{} changed but cannot be loaded ({}); the version in use stays", file, error);
        const bool sheet = p.parent_path() == kSheets;
        messages.push_back(fmt::format("{} 读取失败，沿用旧版", sheet ? p.filename().string() : file));
        if (auto* scene = ui::BaseScene::Current()) scene->ShowText(messages.back());
    }
    return messages;
}

}  // namespace board
