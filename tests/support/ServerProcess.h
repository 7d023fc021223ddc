// Starts the real redtile-server on a free loopback port for one test and stops it again.
// The binary is found through REDTILE_BIN (set by ctest) or the build directory.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

class ServerProcess {
  public:
    explicit ServerProcess(std::vector<std::string> args = {}) {
        const char* bin = std::getenv("REDTILE_BIN");
        std::string dir = bin && *bin ? bin : REDTILE_BINARY_DIR;
        std::string exe = dir + "/redtile-server";
        std::vector<std::string> all = {exe, "--port", "0"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);

        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        if (pid_ <= 0) {
            close(fds[0]);
            return;
        }
        // The first line names the port: "redtile-server listening on http://127.0.0.1:PORT/".
        FILE* out = fdopen(fds[0], "r");
        char line[256] = {};
        if (out && std::fgets(line, sizeof line, out)) {
            std::string s = line;
            auto at = s.find("http://");
            if (at != std::string::npos) {
                url_ = s.substr(at);
                while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r')) url_.pop_back();
            }
        }
        if (out) std::fclose(out);
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            kill(pid_, SIGCONT);  // a test that stopped it and failed before letting it go on
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Running() const { return pid_ > 0 && !url_.empty(); }
    pid_t Pid() const { return pid_; }
    // "http://127.0.0.1:PORT/"
    const std::string& Url() const { return url_; }

  private:
    pid_t pid_ = -1;
    std::string url_;
};

}  // namespace testing_support
