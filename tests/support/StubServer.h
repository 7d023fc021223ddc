// A tiny game server for the start-up tests: answers the time endpoint, the configuration
// request and the "Config" content on a free loopback port, and records what it was sent.
// Each test sets the answers it needs; the game talks to it over real HTTP.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The route handlers run on httplib's own threads while the test thread sets answers and reads
// counts, so both sides take mutex_ before touching the answers or the records.
class StubServer {
  public:
    // One request received by the "/" POST route, kept as sent so a test can check its body and
    // content type.
    struct Post {
        std::string path;
        std::string body;
        std::string contentType;
    };

    // Registers the routes first, then binds, then listens on thread_. It returns only once the
    // server is running, so a test may use Url() straight away.
    StubServer() {
        server_.Get("/api/apps/game/timestamp.action",
                    [this](const httplib::Request&, httplib::Response& res) {
                        std::lock_guard lock(mutex_);
                        // Counted before the status check, so requests answered with an error
                        // count too.
                        ++timeRequests_;
                        // A status other than 200 goes out without the time text.
                        if (timeStatus_ != 200) {
                            res.status = timeStatus_;
                            return;
                        }
                        res.set_content(timeAnswer_, "text/plain");
                    });
        server_.Post("/", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            posts_.push_back({req.path, req.body, req.get_header_value("Content-Type")});
            res.set_content(configAnswer_, "application/json");
        });
        server_.Get("/content/size", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // The size is in bytes and nonzero only for the label "Config": content "{}" answers
            // size 2, another label answers size 0, still with success true.
            size_t size = req.get_param_value("label") == "Config" ? content_.size() : 0;
            res.set_content("{\"success\":true,\"size\":" + std::to_string(size) + "}", "application/json");
        });
        server_.Get("/content/get", [this](const httplib::Request&, httplib::Response& res) {
            // The label is not looked at here; each request gets content_ and is counted.
            std::lock_guard lock(mutex_);
            ++contentRequests_;
            res.set_content(content_, "application/json");
        });
        // Binding here, before the thread starts, makes port_ known to Url() without a lock.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind() return, so the join can finish. The join must come before
    // the members go, because the thread still uses server_.
    ~StubServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    // The handlers and the thread hold this object's address, so it must not be copied.
    StubServer(const StubServer&) = delete;
    StubServer& operator=(const StubServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    void SetTime(std::string answer, int status = 200) {
        std::lock_guard lock(mutex_);
        timeAnswer_ = std::move(answer);
        timeStatus_ = status;
    }
    void SetConfigAnswer(std::string answer) {
        std::lock_guard lock(mutex_);
        configAnswer_ = std::move(answer);
    }
    void SetContent(std::string content) {
        std::lock_guard lock(mutex_);
        content_ = std::move(content);
    }
    // Returns a copy made under the lock, so the caller can walk it while more requests arrive.
    std::vector<Post> Posts() const {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    int ContentRequests() const {
        std::lock_guard lock(mutex_);
        return contentRequests_;
    }
    int TimeRequests() const {
        std::lock_guard lock(mutex_);
        return timeRequests_;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::string timeAnswer_ = "1766400000000";
    int timeStatus_ = 200;
    std::string configAnswer_ = R"({"success":false})";
    std::string content_;
    std::vector<Post> posts_;
    int timeRequests_ = 0;
    int contentRequests_ = 0;
};

}  // namespace testing_support
