// Work finished on another thread (HTTP answers, host callbacks, the clock) is handed to the
// frame loop through this queue and runs there, in the order it was posted.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainQueue {
  public:
    // Safe from any thread.
    void Post(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(fn));
    }

    // Runs on the frame loop; work posted while draining runs on the next drain.
    size_t Drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(pending_);
        }
        for (auto& fn : batch) fn();
        return batch.size();
    }

    bool Empty() const {
        std::lock_guard lock(mutex_);
        return pending_.empty();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace eng
