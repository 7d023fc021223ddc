#include "platform/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/Log.h"

namespace platform {

DataDirLock::DataDirLock(const std::string& dir) {
    std::string path = (std::filesystem::path(dir) / kFileName).string();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder we may only read still has a lock to honour, if a game made one.
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        eng::log::Warn("cannot make the lock file {} ({}); a second game on this folder is not kept off",
                       path, std::strerror(errno));
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        // The holder's process id, for the message the next game shows.
        std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd_, 0) == 0) {
            ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
            (void)written;  // only a courtesy for the message; the lock is what counts
        }
        return;
    }
    char buf[32] = {};
    ssize_t n = ::pread(fd_, buf, sizeof buf - 1, 0);
    std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    refusal_ = "another redtile is already running on the data directory " + dir +
               (holder.empty() ? std::string() : " (process " + holder + ")") +
               "; close it first, or give this one another --data-dir";
    ::close(fd_);
    fd_ = -1;
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
