// Keeps a second game off a data directory that a running game uses: two games on one save
// file would both start from the same balance, and the last to write would wipe the other's
// credits. An advisory lock on "redtile.lock" in the directory, held for the life of the
// process (the system drops it when the process ends, killed or not).
#pragma once

#include <string>

namespace platform {

class DataDirLock {
  public:
    // Tries to take the directory's lock; see Held() and Refusal().
    explicit DataDirLock(const std::string& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // False when another process holds the directory.
    bool Held() const { return refusal_.empty(); }
    // For the player, when not held: which directory is in use (and by which process).
    const std::string& Refusal() const { return refusal_; }

    static constexpr const char* kFileName = "redtile.lock";

  private:
    int fd_ = -1;
    std::string refusal_;
};

}  // namespace platform
