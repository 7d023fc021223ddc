// Live reload for designers (--watch): the configuration sheets (assets/GameConfig/*.json) and
// the level files (assets/Levels) are read again when they change while the game runs, so the
// next level start uses them. A file that no longer loads keeps the version in use, and the
// reason shows as a scene message.
//
// A background thread compares the files' modification times and sizes once a second (a few
// hundred stat calls, nothing read) and hands what changed to the frame loop, which reads only
// those files; the frame loop itself never looks at the disk for this.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {
class MainQueue;
}

namespace board {

class AssetWatch {
  public:
    // Takes the first look at the files under `assetsDir`; nothing runs until Start.
    explicit AssetWatch(std::filesystem::path assetsDir);
    ~AssetWatch();
    AssetWatch(const AssetWatch&) = delete;
    AssetWatch& operator=(const AssetWatch&) = delete;

    // Polls every `period` seconds on a thread of its own; changes reach `queue` (the frame
    // loop's), where Apply runs.
    void Start(eng::MainQueue& queue, double period = 1.0);

    // The asset paths ("GameConfig/ECPMConfig.json", "Levels/12.json") of the watched files
    // that appeared or changed since the previous scan. Safe on any one thread at a time.
    std::vector<std::string> Scan();

    // On the frame loop: reads the changed files again (sheets into the workbook, level files
    // for their next start) and shows a scene message for each that does not load, with the
    // reason in the log. Answers those messages.
    static std::vector<std::string> Apply(const std::vector<std::string>& changed);

  private:
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> Look() const;

    std::filesystem::path dir_;
    std::map<std::string, Stamp> seen_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace board
