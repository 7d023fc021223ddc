#include "engine/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <mutex>

namespace eng::log {
namespace {

// Bounded, so a run that warns every frame cannot grow without limit.
constexpr size_t kCaptureLimit = 512;

struct Capture {
    std::mutex mutex;
    std::deque<LogEntry> entries;
};

Capture& GetCapture() {
    static Capture capture;
    return capture;
}

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto l = std::make_shared<spdlog::logger>("redtile", sink);
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        return l;
    }();
    return *logger;
}

}  // namespace

void Write(LogLevel level, std::string_view text) {
    switch (level) {
        case LogLevel::Message:
            Logger().info(text);
            return;
        case LogLevel::Warning:
            Logger().warn(text);
            break;
        case LogLevel::Error:
            Logger().error(text);
            break;
    }
    auto& c = GetCapture();
    std::lock_guard lock(c.mutex);
    c.entries.push_back({level, std::string(text)});
    if (c.entries.size() > kCaptureLimit) c.entries.pop_front();
}

std::vector<LogEntry> TakeCaptured() {
    auto& c = GetCapture();
    std::lock_guard lock(c.mutex);
    std::vector<LogEntry> out(c.entries.begin(), c.entries.end());
    c.entries.clear();
    return out;
}

void ClearCaptured() {
    auto& c = GetCapture();
    std::lock_guard lock(c.mutex);
    c.entries.clear();
}

void SetQuiet(bool quiet) {
    Logger().set_level(quiet ? spdlog::level::warn : spdlog::level::info);
}

}  // namespace eng::log
