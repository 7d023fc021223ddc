// The stand-in game server's endpoints over cpp-httplib, with the fault injection tests use.
// Every handler validates its input and answers a JSON error instead of failing.
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "ServerOptions.h"

namespace server {

class Handlers {
  public:
    // Connections served at once (each open connection holds one worker); past it a new
    // connection waits for one to end. Each worker costs about 30 KB of memory once it has served.
    static constexpr size_t kMaxWorkers = 1024;
    Handlers(Options options, nlohmann::json data);
    void Install(httplib::Server& svr);

  private:
    // Applies the endpoint's delay and faults; true when the fault already answered.
    bool Fault(const std::string& endpoint, httplib::Response& res);
    void Time(const httplib::Request& req, httplib::Response& res);
    void Config(const httplib::Request& req, httplib::Response& res);
    void Param(const httplib::Request& req, httplib::Response& res);
    // Changes a parameter while the server runs (from the loopback interface only).
    void ParamSet(const httplib::Request& req, httplib::Response& res);
    void Avatar(const httplib::Request& req, httplib::Response& res);
    void ContentSize(const httplib::Request& req, httplib::Response& res);
    void ContentGet(const httplib::Request& req, httplib::Response& res);
    std::optional<std::string> Content(const httplib::Request& req, httplib::Response& res);

    Options options_;
    nlohmann::json data_;
    std::string avatar_;
    std::mutex mutex_;
    std::map<std::string, int> served_;  // requests seen per endpoint
};

// Reads and checks the data file; an error text when it is unusable.
std::optional<std::string> LoadData(const std::string& file, nlohmann::json& out);

}  // namespace server
