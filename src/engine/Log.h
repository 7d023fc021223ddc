// The game's log: plain text at message, warning and error level, written through spdlog.
// Warnings and errors are also kept in a small capture buffer so the scenario runner and the
// tests can see what went wrong without parsing the console.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Message, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

namespace log {

void Write(LogLevel level, std::string_view text);

template <class... A>
void Info(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Message, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Warn(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
}

// Warnings and errors written since the last call (oldest first); messages are not kept.
std::vector<LogEntry> TakeCaptured();
// Drops whatever was captured, e.g. at the start of a test.
void ClearCaptured();
// Console output: quiet keeps warnings and errors only (tests, the scenario runner).
void SetQuiet(bool quiet);

}  // namespace log
}  // namespace eng
