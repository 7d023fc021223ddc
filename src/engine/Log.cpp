/*
 * Sends log text through one spdlog logger to the console and, once opened, a file, and keeps
 * warnings and errors in a bounded buffer until they are taken or cleared. The logger, sinks and
 * buffer are created on first use. Changes of verbosity or file end in UpdateLevels, called with
 * the sinks' mutex held, so the levels follow both settings.
 */
#include "engine/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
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

constexpr size_t kFileBytes = 2 * 1024 * 1024;
constexpr size_t kOlderFiles = 1;

struct Sinks {
    std::mutex mutex;
    std::shared_ptr<spdlog::sinks::sink> console;
    std::shared_ptr<spdlog::sinks::sink> file;
    bool quiet = true;
};

Sinks& GetSinks() {
    static Sinks sinks;
    return sinks;
}

// The first call also fills in the console sink, so it must come before any use of Sinks::console.
spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto& s = GetSinks();
        s.console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        s.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        s.console->set_level(spdlog::level::warn);
        auto l = std::make_shared<spdlog::logger>("redtile", s.console);
        l->set_level(spdlog::level::warn);
        return l;
    }();
    return *logger;
}

// Messages are formatted only when some sink shows them.
void UpdateLevels(Sinks& s) {
    auto& l = Logger();
    s.console->set_level(s.quiet ? spdlog::level::warn : spdlog::level::info);
    // The logger's level is checked before the sinks' own, so it must admit info as soon as either
    // wants it. Quiet with a file open: the logger passes info, the console drops it, the file
    // writes it.
    l.set_level(s.quiet && !s.file ? spdlog::level::warn : spdlog::level::info);
    l.flush_on(s.file ? spdlog::level::info : spdlog::level::warn);
}

}  // namespace

// Messages return early and skip the capture; warnings and errors go on to it. The text arrives
// already formatted, and braces in it are not read as placeholders again.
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
    // The 513th entry pushes out the oldest, so the newest 512 remain.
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
    Logger();
    auto& s = GetSinks();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
    UpdateLevels(s);
}

bool OpenFile(const std::string& path, std::string* error) {
    auto& l = Logger();
    auto& s = GetSinks();
    std::shared_ptr<spdlog::sinks::sink> file;
    try {
        // Opened before the shared sinks change, so on failure a file already in use stays in use.
        file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kFileBytes, kOlderFiles);
    } catch (const spdlog::spdlog_ex& e) {
        if (error) *error = e.what();
        return false;
    }
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    file->set_level(spdlog::level::info);
    std::lock_guard lock(s.mutex);
    auto& sinks = l.sinks();
    // Matched by pointer, so the console's sink stays in the list.
    if (s.file) sinks.erase(std::remove(sinks.begin(), sinks.end(), s.file), sinks.end());
    s.file = file;
    sinks.push_back(file);
    UpdateLevels(s);
    return true;
}

void CloseFile() {
    auto& l = Logger();
    auto& s = GetSinks();
    std::lock_guard lock(s.mutex);
    if (!s.file) return;
    s.file->flush();
    auto& sinks = l.sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), s.file), sinks.end());
    s.file.reset();
    // With the file gone, a quiet logger goes back to warnings and errors only.
    UpdateLevels(s);
}

void Flush() {
    Logger().flush();
}

}  // namespace eng::log
