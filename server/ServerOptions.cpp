/*
 * Turns the command line into Options, stopping at the first argument it cannot use. ParseOptions
 * walks the arguments from left to right and checks each value through ParseNumber or, for the
 * per-endpoint faults, ParseFault. Problems come back as text for the caller, and settings read
 * before the problem stay in the output.
 */
#include "ServerOptions.h"

#include <fmt/format.h>

#include <charconv>
#include <cstring>

namespace server {
namespace {
bool KnownEndpoint(const std::string& e) {
    if (e == "all") return true;
    for (auto* k : kEndpoints)
        if (e == k) return true;
    return false;
}

// Takes a number only when the whole text is one and it lies within min and max; otherwise out is
// left alone. For a port, "80x" fails on the leftover x, "-1" on the range, and an empty text or
// one too big for T on the error code.
template <class T>
bool ParseNumber(const std::string& s, T& out, T min, T max) {
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < min || v > max) return false;
    out = v;
    return true;
}

// "time=3" into the map; "all=3" names every endpoint.
std::optional<std::string> ParseFault(const std::string& name, const std::string& value,
                                      std::map<std::string, int>& m, int min, int max) {
    // Splits at the first '=', so "time=3=4" leaves "3=4", which is then refused as a number.
    auto eq = value.find('=');
    if (eq == std::string::npos) return fmt::format("--{} wants ENDPOINT=N, got '{}'", name, value);
    std::string ep = value.substr(0, eq);
    int n = 0;
    if (!KnownEndpoint(ep)) return fmt::format("--{}: unknown endpoint '{}'", name, ep);
    if (!ParseNumber(value.substr(eq + 1), n, min, max))
        return fmt::format("--{}: '{}' is not a number from {} to {}", name, value.substr(eq + 1), min, max);
    // Later options overwrite earlier ones: "all=3" followed by "time=0" leaves 3 everywhere
    // except time, while the reverse order leaves 3 for time too.
    if (ep == "all")
        for (auto* k : kEndpoints) m[k] = n;
    else
        m[ep] = n;
    return std::nullopt;
}
}  // namespace

// Written by hand, so a change to an option, default or endpoint has to be repeated here.
std::string HelpText() {
    return R"(redtile-server: the stand-in game server for redtile (time, tuning records, parameters,
avatar picture, remote content). Listens on the loopback interface unless told otherwise.

Usage: redtile-server [options]

  --host ADDR          address to listen on (default 127.0.0.1)
  --port N             port to listen on (default 18080; 0 picks a free port)
  --data FILE          JSON file with "records" (tuning records of the configuration answer),
                       "params" (parameter name -> value) and "content" (label -> JSON content)
  --quoted-time        answer the time wrapped in double quotes ("1766400000000")
  --time MS            answer this time (milliseconds since 1970 UTC) instead of the clock's
  --fail EP=N          the first N requests of endpoint EP answer 500
  --status EP=CODE     endpoint EP always answers HTTP status CODE
  --delay EP=MS        endpoint EP answers MS milliseconds late
  --help               this text

Endpoints (EP names; "all" names every one):
  time     GET  /api/apps/game/timestamp.action        milliseconds since 1970 UTC as text
  config   POST /  {"actionId":91004,"biz":{"projectId":N}}  {"success":true,"biz":[records]}
  param    GET  /param/get?key=NAME                     {"paramValue":VALUE}
           POST /param/set  {"key":NAME,"paramValue":VALUE}  sets it while running (from this
                                                        machine only; VALUE a text or number)
  avatar   GET  /avatar.png                             a small PNG picture
  content  GET  /content/size?label=Config              {"label":"Config","size":BYTES}
           GET  /content/get?label=Config               the content's bytes

On start it prints one line "redtile-server listening on http://HOST:PORT/".
)";
}

// Returns nothing on success. The result is the word "help" when help was asked for and an error
// message otherwise, so the caller has to tell these two apart.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            (void)name;
            // Moves the loop's own index, so the value is not read again as an option. It is taken
            // whatever it looks like: "--data --port" names a file called --port.
            return std::string(argv[++i]);
        };
        if (a == "--help" || a == "-h") return std::string("help");
        if (a == "--quoted-time") {
            out.quotedTime = true;
            continue;
        }
        // Unknown names are refused before a value is asked for. A new option with a value must be
        // added both to this list and to the chain below.
        if (a != "--host" && a != "--port" && a != "--data" && a != "--time" && a != "--fail" &&
            a != "--status" && a != "--delay")
            return fmt::format("unknown option '{}' (see --help)", a);
        auto v = value(a.c_str());
        if (!v) return fmt::format("{} needs a value", a);
        if (a == "--host") {
            out.host = *v;
        } else if (a == "--port") {
            // The number type follows from out.port; 0 is allowed and asks for a free port.
            if (!ParseNumber(*v, out.port, 0, 65535)) return fmt::format("--port: '{}' is not a port", *v);
        } else if (a == "--data") {
            out.dataFile = *v;
        } else if (a == "--time") {
            int64_t t = 0;
            if (!ParseNumber<int64_t>(*v, t, 0, int64_t(9'000'000'000'000'000)))
                return fmt::format("--time: '{}' is not a time", *v);
            // Being optional, a time of 0 still counts as set and differs from leaving the option
            // out.
            out.fixedTimeMs = t;
        } else if (a == "--fail") {
            if (auto e = ParseFault("fail", *v, out.failFirst, 0, 1'000'000)) return e;
        } else if (a == "--status") {
            if (auto e = ParseFault("status", *v, out.status, 100, 599)) return e;
        } else if (a == "--delay") {
            // The upper limit is ten minutes in milliseconds.
            if (auto e = ParseFault("delay", *v, out.delayMs, 0, 600'000)) return e;
        }
    }
    return std::nullopt;
}

}  // namespace server
