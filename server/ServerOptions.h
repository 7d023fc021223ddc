// The stand-in game server's settings: where it listens, the data it serves, and the faults
// tests ask it to show (fail the first N requests of an endpoint, answer a fixed status,
// answer late).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace server {

// The endpoints faults can name.
inline constexpr const char* kEndpoints[] = {"time", "config", "param", "avatar", "content"};

struct Options {
    std::string host = "127.0.0.1";
    int port = 18080;  // 0: any free port (printed at start)
    std::string dataFile;
    bool quotedTime = false;
    std::optional<int64_t> fixedTimeMs;    // answer this instead of the machine's time
    std::map<std::string, int> failFirst;  // endpoint -> requests that fail with 500
    std::map<std::string, int> status;     // endpoint -> status answered every time
    std::map<std::string, int> delayMs;    // endpoint -> delay before answering
};

// Parses the command line; an error text when it does not parse, "help" for --help.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& out);
std::string HelpText();

}  // namespace server
