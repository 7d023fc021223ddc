// Devices reconnect in crowds (every kept-alive connection ends after the same number of
// requests, and a network coming back brings everyone at once), and each device's connection
// stays open between its requests. The server must let a crowd in and answer all of it at once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "support/ServerProcess.h"

namespace {
using Clock = std::chrono::steady_clock;

int PortOf(const std::string& url) {  // "http://127.0.0.1:PORT/"
    return std::stoi(url.substr(url.rfind(':') + 1));
}

// Open sockets, closed at the end of the test.
struct Sockets {
    std::vector<int> fds;
    ~Sockets() {
        for (int fd : fds) close(fd);
    }
};

// Waits until `events` came on each socket or `limit` passed; the sockets that saw them with
// `ok` holding.
template <class Ok>
std::vector<int> WaitFor(const std::vector<int>& fds, short events, Clock::time_point limit, Ok ok) {
    std::vector<pollfd> waiting;
    for (int fd : fds) waiting.push_back({fd, events, 0});
    std::vector<int> done;
    while (!waiting.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
        if (left <= 0 || poll(waiting.data(), waiting.size(), static_cast<int>(left)) <= 0) break;
        std::vector<pollfd> still;
        for (auto& p : waiting) {
            if (p.revents == 0)
                still.push_back(p);
            else if (ok(p.fd))
                done.push_back(p.fd);
        }
        waiting = std::move(still);
    }
    return done;
}

// Starts `count` connections at once; those made by `limit`.
std::vector<int> ConnectAtOnce(Sockets& s, int port, int count, Clock::time_point limit) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> started;
    for (int i = 0; i < count; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        s.fds.push_back(fd);
        connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        started.push_back(fd);
    }
    return WaitFor(started, POLLOUT, limit, [](int fd) {
        int err = 0;
        socklen_t len = sizeof err;
        return getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    });
}
}  // namespace

// A handshake that finds the kernel's queue full is dropped, and its device waits for the
// retry, 1 s and then 3 s more: the load test's p99 of about 3 s, while the queue held 5
// whatever the server's build asked for.
TEST(ServerCrowd, AHundredDevicesConnectingAtOnceAreAllQueuedForTheServer) {
    testing_support::ServerProcess server;
    ASSERT_TRUE(server.Running());
    // A stopped server accepts nothing, so the kernel's queue alone holds the crowd, as it does
    // for the moment a busy accept loop takes to come back.
    ASSERT_EQ(kill(server.Pid(), SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(server.Pid(), &status, WUNTRACED), server.Pid());
    ASSERT_TRUE(WIFSTOPPED(status));
    // A dropped handshake is retried only after a second: the limit is never reached when the
    // queue is long enough, and a short queue leaves most of the crowd waiting however long it is.
    Sockets s;
    auto made = ConnectAtOnce(s, PortOf(server.Url()), 100, Clock::now() + std::chrono::seconds(3));
    kill(server.Pid(), SIGCONT);
    EXPECT_EQ(made.size(), 100u);
}

// Each open connection holds a worker and a file descriptor until its device closes it or
// stays idle for 5 s. With a fixed pool of 256 the connections past it were answered only when
// others had ended; and a machine's usual limit of open files (1024, here 256 to stay short of
// the test's own) stops a server short of its workers unless it raises the limit itself.
TEST(ServerCrowd, ThreeHundredDevicesKeepingTheirConnectionsOpenAreAllAnsweredAtOnce) {
    rlimit mine{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &mine), 0);
    if (mine.rlim_max < 512) GTEST_SKIP() << "this machine allows fewer than 512 open files";
    rlimit low = mine;
    low.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    testing_support::ServerProcess server;  // inherits the low limit
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &mine), 0);
    ASSERT_TRUE(server.Running());
    constexpr size_t kDevices = 300;
    // Well short of the 5 s after which an idle connection is let go.
    const auto limit = Clock::now() + std::chrono::seconds(4);
    Sockets s;
    auto open = ConnectAtOnce(s, PortOf(server.Url()), kDevices, limit);
    ASSERT_EQ(open.size(), kDevices);
    const std::string ask = "GET /api/apps/game/timestamp.action HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (int fd : open) ASSERT_EQ(send(fd, ask.data(), ask.size(), MSG_NOSIGNAL), ssize_t(ask.size()));
    auto answered = WaitFor(open, POLLIN, limit, [](int fd) {
        char head[16] = {};
        return recv(fd, head, sizeof head - 1, 0) > 0 && std::string(head).rfind("HTTP/1.1 200", 0) == 0;
    });
    EXPECT_EQ(answered.size(), kDevices);
}
