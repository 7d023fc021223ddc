// A recorded session plays again to the same state: a player's few levels, with the envelopes
// they opened, are written down by the recorder from the input the game got, and the runner
// reading the file alone ends with the same board, balances and screens. A damaged line is
// answered with an error and the replay goes on.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <tuple>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/Recorder.h"
#include "core/Sim.h"
#include "engine/Engine.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kNow = "2026/12/24 09:00:00";

core::WorldOptions Options(uint64_t seed) {
    auto o = testing_support::TestOptions(seed);
    o.settings["now"] = kNow;
    o.settings["clock-ticks"] = "game";
    o.settings["server"] = "";
    return o;
}

// The runner's game as the recorded game starts it: set-ups, then the start scene.
struct Game {
    explicit Game(uint64_t seed) : world(Options(seed)), ctx{world} {
        core::SetupSim(ctx);
        app::StartScene(world, "LoadingScene");
    }
    json Run(const json& cmd) {
        auto answer = core::RunSimLine(ctx, cmd.dump());
        EXPECT_TRUE(answer.value("ok", false)) << cmd.dump() << " -> " << answer.dump();
        return answer;
    }
    // What a replay must reproduce: everything but what "state" reports since its previous call.
    json Final() {
        auto s = Run({{"cmd", "state"}});
        for (auto* since : {"log", "sounds", "hostCalls", "messages", "triggers", "analytics", "ok"})
            s.erase(since);
        s["wallet"] = Run({{"cmd", "wallet"}});
        return s;
    }
    testing_support::TestWorld world;
    core::SimContext ctx;
};

// The largest group on the board, as a player would pick it; none when nothing matches.
std::optional<std::pair<int, int>> LargestGroup(const json& rows) {
    std::vector<std::string> r;
    for (auto& row : rows) r.push_back(row);
    std::vector<std::vector<bool>> seen(r.size(), std::vector<bool>(10));
    size_t best = 1;
    std::optional<std::pair<int, int>> at;
    for (int y = 0; y < int(r.size()); ++y)
        for (int x = 0; x < 10; ++x) {
            if (seen[y][x] || r[y][x] == '.' || r[y][x] == 'E') continue;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[y][x] = true;
            size_t n = 0;
            while (!stack.empty()) {
                auto [a, b] = stack.back();
                stack.pop_back();
                ++n;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    int u = a + dx, v = b + dy;
                    if (u < 0 || u >= 10 || v < 0 || v >= int(r.size()) || seen[v][u] || r[v][u] != r[y][x])
                        continue;
                    seen[v][u] = true;
                    stack.push_back({u, v});
                }
            }
            if (n > best) best = n, at = std::pair{x, y};
        }
    return at;
}

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(Replay, ASessionOfLevelsWithPayoutsReplaysToTheSameBoardBalancesAndScreens) {
    const fs::path file =
        fs::temp_directory_path() / ("redtile-replay-" + std::to_string(::getpid()) + ".jsonl");
    json played;
    {
        Game g(7);
        app::Session session;
        session.seed = 7;
        session.now = kNow;
        std::string error;
        auto recorder = app::Recorder::Open(file.string(), g.world, session, &error);
        ASSERT_TRUE(recorder) << error;
        // Taps on the largest group; every dialog answered from the keyboard (Tab, Enter): the
        // win envelopes are opened, so money is paid out on the way.
        g.Run({{"cmd", "advance"}, {"seconds", 3}});
        for (int i = 0; i < 70; ++i) {
            auto s = g.Run({{"cmd", "state"}});
            if (!s["popups"].empty()) {
                g.Run({{"cmd", "key"}, {"key", "tab"}});
                g.Run({{"cmd", "key"}, {"key", "enter"}});
            } else if (s.value("gameStarted", false) && !s.value("gameFinished", true)) {
                if (auto at = LargestGroup(s["rows"]))
                    g.Run({{"cmd", "tap"}, {"x", at->first}, {"y", at->second}});
            }
            g.Run({{"cmd", "advance"}, {"seconds", 1.2}});
        }
        // A pause and a resume, and a drag, reach the file as the window would send them.
        g.Run({{"cmd", "pause"}, {"paused", true}});
        g.Run({{"cmd", "pause"}, {"paused", false}});
        recorder.reset();
        played = g.Final();
    }
    ASSERT_GE(played["level"].get<int>(), 3) << "a few levels were won";
    ASSERT_GT(played["wallet"]["rmb"].get<double>(), 0) << "envelopes paid out: " << played["wallet"].dump();

    auto lines = Lines(file);
    ASSERT_GT(lines.size(), 50u);
    EXPECT_EQ(json::parse(lines.front())["cmd"], "session");
    json replayed;
    {
        Game g(7);
        for (auto& line : lines) {
            auto answer = core::RunSimLine(g.ctx, line);
            ASSERT_TRUE(answer.value("ok", false)) << line << " -> " << answer.dump();
        }
        replayed = g.Final();
    }
    EXPECT_EQ(replayed["rows"], played["rows"]);
    EXPECT_EQ(replayed["wallet"], played["wallet"]);
    EXPECT_EQ(replayed["time"], played["time"]);
    // Field by field, so a difference names itself.
    for (auto& [field, value] : played.items()) EXPECT_EQ(replayed[field], value) << field;

    // A game killed mid-line leaves half a line: the runner answers it with an error, not a crash.
    {
        Game g(7);
        auto cut = lines;
        cut.back() = cut.back().substr(0, cut.back().size() / 2);
        cut.insert(cut.begin() + 3, R"({"cmd":"input","pointer":"sideways","x":1,"y":2})");
        int errors = 0;
        for (auto& line : cut) errors += core::RunSimLine(g.ctx, line).value("ok", false) ? 0 : 1;
        EXPECT_EQ(errors, 2);
    }
    fs::remove(file);
}

// The game's own command line: a headless recorded run, then the runner reading the file.
std::string Exe() {
    const char* bin = std::getenv("REDTILE_BIN");
    return std::string(bin && *bin ? bin : REDTILE_BINARY_DIR) + "/redtile";
}

std::pair<int, std::vector<std::string>> Shell(const std::string& cmd) {
    std::vector<std::string> out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return {-1, out};
    char buf[4096];
    std::string line;
    while (std::fgets(buf, sizeof buf, p)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            out.push_back(line);
            line.clear();
        }
    }
    int st = ::pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

TEST(Replay, TheGameRecordsFromItsCommandLineAndTheRunnerReplaysTheFile) {
    const fs::path dir = fs::temp_directory_path() / ("redtile-record-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "session.jsonl";
    auto [rc, out] = Shell(Exe() + " --headless --frames 90 --data-dir " + (dir / "data").string() +
                           " --record " + file.string() + " 2>/dev/null");
    ASSERT_EQ(rc, 0);
    auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    auto session = json::parse(lines[0]);
    EXPECT_EQ(session["cmd"], "session");
    EXPECT_TRUE(session["freshSave"]);
    EXPECT_GT(session["seed"].get<uint64_t>(), 0u) << "a seed from the clock is written down";
    EXPECT_EQ(json::parse(lines[1]), (json{{"cmd", "advance"}, {"frames", 90}}));

    // A damaged line between them is answered with an error; the rest plays on.
    {
        std::ofstream f(file, std::ios::app);
        f << "{\"cmd\":\"input\",\"key\n"
          << R"({"cmd":"state"})"
          << "\n";
    }
    std::tie(rc, out) = Shell(Exe() + " sim --script " + file.string() + " 2>/dev/null");
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_TRUE(json::parse(out[0])["ok"]) << out[0] << ": the runner started from the session line";
    EXPECT_EQ(json::parse(out[0])["seed"], session["seed"]);
    EXPECT_FALSE(json::parse(out[2])["ok"]);
    auto state = json::parse(out[3]);
    EXPECT_NEAR(state["time"].get<double>(), 1.5, 1e-6) << "90 frames";

    // Piped in, the runner has already started from other options: the session line says so.
    std::tie(rc, out) = Shell("head -1 " + file.string() + " | " + Exe() + " sim 2>/dev/null");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(json::parse(out[0])["ok"]);

    // A session line with a damaged field says so rather than replaying from something else.
    {
        std::ofstream f(file);
        f << R"({"cmd":"session","seed":"seven","now":"2026/12/24 09:00:00"})"
          << "\n";
    }
    std::tie(rc, out) = Shell(Exe() + " sim --script " + file.string() + " 2>/dev/null");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(json::parse(out[0]).value("error", "").find("'seed'"), std::string::npos) << out[0];

    // A first line that is JSON but not a session line is run as a command like any other.
    for (const char* head : {R"({"cmd":5})", R"({"cmd":["session"]})", R"(["session"])"}) {
        {
            std::ofstream f(file);
            f << head << "\n"
              << R"({"cmd":"state"})"
              << "\n";
        }
        std::tie(rc, out) = Shell(Exe() + " sim --script " + file.string() + " 2>/dev/null");
        EXPECT_EQ(rc, 0) << head;
        ASSERT_EQ(out.size(), 2u) << head;
        EXPECT_FALSE(json::parse(out[0])["ok"]) << head;
        EXPECT_TRUE(json::parse(out[1])["ok"]) << head;
    }

    // A script that cannot be read stops the runner before it starts, with the reason.
    std::tie(rc, out) = Shell(Exe() + " sim --script " + (dir / "no-such-script").string() + " 2>&1");
    EXPECT_EQ(rc, 2);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find("cannot read the script"), std::string::npos) << out[0];

    // A file that cannot be written stops the game before it starts, with the reason.
    std::tie(rc, out) = Shell(Exe() + " --headless --frames 1 --data-dir " + (dir / "data").string() +
                              " --record " + (dir / "no" / "such" / "dir" / "f").string() + " 2>&1");
    EXPECT_EQ(rc, 1);
    ASSERT_FALSE(out.empty());
    EXPECT_NE(out.back().find("--record"), std::string::npos) << out.back();
    fs::remove_all(dir);
}

}  // namespace
