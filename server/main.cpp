// redtile-server: the stand-in for the game's server, for ./play and the tests.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "Handlers.h"
#include "ServerOptions.h"

namespace {
httplib::Server* gServer = nullptr;
void Stop(int) {
    if (gServer) gServer->stop();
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
    gServer = &svr;
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    std::cout << "redtile-server listening on http://" << options.host << ":" << port << "/" << std::endl;
    svr.listen_after_bind();
    return 0;
}
