// redtile-server: the stand-in for the game's server, for ./play and the tests.
#include <httplib.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "Handlers.h"
#include "ServerOptions.h"

namespace {
// Connections the kernel completes and keeps for the accept loop. The library listens with 5,
// and in Debian's build that number is compiled into its shared library (defining
// CPPHTTPLIB_LISTEN_BACKLOG here changes nothing): when devices reconnect in a crowd, the
// handshakes past the fifth are dropped and each of those devices waits for the kernel's retry,
// 1 s and then 3 s more. The kernel caps it at net.core.somaxconn.
constexpr int kBacklog = 1024;

// Each open connection is a file descriptor, and the usual soft limit of 1024 open files would
// stop the server short of its workers (the connections past it wait in the kernel's queue
// until others end). Raised to what the workers need, as far as the hard limit allows.
void AllowADescriptorPerWorker() {
    const rlim_t need = server::Handlers::kMaxWorkers + 64;  // and the server's own files
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= need) return;
    limit.rlim_cur = std::min(need, limit.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        std::cerr << "redtile-server: cannot raise the limit of open files; it serves " << limit.rlim_cur
                  << " connections at most\n";
}

// SIGTERM and SIGINT stop the server from a thread of their own rather than a signal handler:
// httplib's stop() does nothing until the server is listening, so a signal that comes right
// after start-up (./play's clean-up after a game that ended at once) would be lost and leave
// the server running. The thread waits for the listening to begin, then stops it.
void StopOnSignals(httplib::Server& svr) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Blocked in every thread (the pool's threads inherit the mask), taken by sigwait only.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([&svr, signals] {
        int got = 0;
        sigwait(&signals, &got);
        while (!svr.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        svr.stop();
    }).detach();
}
}  // namespace

int main(int argc, char** argv) {
    server::Options options;
    if (auto err = server::ParseOptions(argc, argv, options)) {
        if (*err == "help") {
            std::cout << server::HelpText();
            return 0;
        }
        std::cerr << "redtile-server: " << *err << "\n";
        return 2;
    }
    nlohmann::json data;
    if (auto err = server::LoadData(options.dataFile, data)) {
        std::cerr << "redtile-server: " << *err << "\n";
        return 2;
    }
    AllowADescriptorPerWorker();
    httplib::Server svr;
    server::Handlers handlers(options, std::move(data));
    handlers.Install(svr);
    // The library's own options for the socket, and a note of it to listen on it again below.
    int listening = -1;
    svr.set_socket_options([&listening](socket_t sock) {
        httplib::default_socket_options(sock);
        listening = sock;
    });

    int port = options.port;
    if (port == 0) {
        port = svr.bind_to_any_port(options.host);
        if (port < 0) {
            std::cerr << "redtile-server: cannot listen on " << options.host << "\n";
            return 1;
        }
    } else if (!svr.bind_to_port(options.host, port)) {
        std::cerr << "redtile-server: cannot listen on " << options.host << ":" << port << "\n";
        return 1;
    }
    // A second listen() on a listening socket only sets its queue's length.
    if (listening < 0 || ::listen(listening, kBacklog) != 0)
        std::cerr
            << "redtile-server: cannot widen the queue of connections; devices arriving together may wait\n";
    StopOnSignals(svr);
    std::cout << "redtile-server listening on http://" << options.host << ":" << port << "/" << std::endl;
    svr.listen_after_bind();
    return 0;
}
