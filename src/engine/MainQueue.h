// Work finished on another thread (HTTP answers, host callbacks, the clock) is handed to the
// frame loop through this queue and runs there, in the order it was posted.
#pragma once

#include <atomic>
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
        count_.store(pending_.size(), std::memory_order_release);
    }

    // Runs on the frame loop; work posted while draining runs on the next drain.
    size_t Drain() {
        // Most frames find nothing: no lock for those.
        if (count_.load(std::memory_order_acquire) == 0) return 0;
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(pending_);
            count_.store(0, std::memory_order_release);
        }
        for (auto& fn : batch) fn();
        return batch.size();
    }

    bool Empty() const { return count_.load(std::memory_order_acquire) == 0; }

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::atomic<size_t> count_{0};
};

}  // namespace eng
