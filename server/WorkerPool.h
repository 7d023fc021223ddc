// The server's workers: one thread per open connection, started when a connection finds every
// worker busy, up to a limit.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// cpp-httplib keeps a worker on each connection for as long as its client keeps it alive, so
// a fixed pool bounds the devices served at once: the connection after the last worker waited
// until some other connection ended (up to the 5 s a kept-alive connection may stay idle), a
// p99 of seconds at 400 clients with 256 workers. Growing on demand serves a crowd at once and
// costs nothing while the server is quiet (./play's server starts none). The workers stay once
// started: the memory follows the most connections seen at once, not the time running.
class WorkerPool : public httplib::TaskQueue {
  public:
    explicit WorkerPool(size_t maxWorkers) : max_(maxWorkers) {}
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> job) override;
    // Runs the jobs still queued, then ends every worker.
    void shutdown() override;

  private:
    void Work();

    const size_t max_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;  // workers waiting for a job
    bool stopping_ = false;
};

}  // namespace server
