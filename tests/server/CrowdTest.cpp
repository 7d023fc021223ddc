// Devices reconnect in crowds (every kept-alive connection ends after the same number of
// requests, and a network coming back brings everyone at once). The kernel completes those
// handshakes and queues them for the server's accept loop; a handshake that finds the queue
// full is dropped and its device waits for the retry, 1 s and then 3 s more. That wait was the
// load test's p99 of about 3 s: the queue held 5, whatever the server's build asked for.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "support/ServerProcess.h"

namespace {
int PortOf(const std::string& url) {  // "http://127.0.0.1:PORT/"
    auto colon = url.rfind(':');
    return std::stoi(url.substr(colon + 1));
}

// Starts `count` connections at once and waits (up to `limit`) until each is either made or
// failed; the number made.
int ConnectAtOnce(int port, int count, std::chrono::milliseconds limit) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<pollfd> waiting;
    for (int i = 0; i < count; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        waiting.push_back({fd, POLLOUT, 0});
    }
    int made = 0;
    std::vector<int> all;
    for (auto& p : waiting) all.push_back(p.fd);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!waiting.empty()) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (poll(waiting.data(), waiting.size(), static_cast<int>(left.count())) <= 0) break;
        std::vector<pollfd> still;
        for (auto& p : waiting) {
            if (p.revents == 0) {
                still.push_back(p);
                continue;
            }
            int err = 0;
            socklen_t len = sizeof err;
            getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &err, &len);
            if (err == 0) ++made;
        }
        waiting = std::move(still);
    }
    for (int fd : all) close(fd);
    return made;
}
}  // namespace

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
    int made = ConnectAtOnce(PortOf(server.Url()), 100, std::chrono::milliseconds(3000));
    kill(server.Pid(), SIGCONT);
    EXPECT_EQ(made, 100);
}
