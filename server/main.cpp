// redtile-server: the stand-in for the game's server, for ./play and the tests.
#include <httplib.h>

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "Handlers.h"
#include "ServerOptions.h"

namespace {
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
    httplib::Server svr;
    server::Handlers handlers(options, std::move(data));
    handlers.Install(svr);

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
    StopOnSignals(svr);
    std::cout << "redtile-server listening on http://" << options.host << ":" << port << "/" << std::endl;
    svr.listen_after_bind();
    return 0;
}
