// The game's log: plain text at message, warning and error level, written through spdlog.
// The console shows warnings and errors only (a player's terminal stays readable) unless made
// verbose; a log file, when one is open, gets every message. Warnings and errors are also kept
// in a small capture buffer so the scenario runner and the tests can see what went wrong
// without parsing the console.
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
// Console output: quiet (the default) keeps warnings and errors only; not quiet shows every
// message too (--verbose).
void SetQuiet(bool quiet);
// Writes every message, with its date, to `path` as well (appending; the file is rotated at
// 2 MB, one older file kept, so it stays small). Replaces a file opened before. False, with
// the reason in `error`, when the file cannot be opened.
bool OpenFile(const std::string& path, std::string* error = nullptr);
// Stops writing to the file (flushed).
void CloseFile();
// Every message is written to the open file at once (a kill loses nothing already logged).
void Flush();

}  // namespace log
}  // namespace eng
