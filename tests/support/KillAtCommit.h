// Killing the game inside a piece of play at each database commit it makes, for the tests that
// check that a payout or a day change lands whole or not at all: count the commits of a whole
// run, then for every n play it again in a child process that dies just before its n-th commit
// reaches the file, and read what the file holds.
#pragma once

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testing_support {

// The exit code of a process that died at its commit.
inline constexpr int kKilledAtCommit = 3;

// Runs `play` and answers how many commits it made on `db`; with `killAt` > 0 the process
// exits with kKilledAtCommit just before the killAt-th of them.
inline int CountCommits(sqlite3* db, const std::function<void()>& play, int killAt = 0) {
    struct Count {
        int commits = 0;
        int killAt = 0;
    } count{0, killAt};
    sqlite3_commit_hook(
        db,
        [](void* p) {
            auto& c = *static_cast<Count*>(p);
            if (++c.commits == c.killAt) _exit(kKilledAtCommit);
            return 0;
        },
        &count);
    play();
    sqlite3_commit_hook(db, nullptr, nullptr);
    return count.commits;
}

// Runs `child` in a process of its own and waits for it; answers its exit code (−1 when it
// could not start or did not exit by itself).
inline int InChild(const std::function<void()>& child) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        child();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
