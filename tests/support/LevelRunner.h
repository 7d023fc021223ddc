// The scenario runner inside a test: a fresh in-memory World with the runner's set-up (its
// scripted host included), and one call per JSON command, as `redtile sim` reads them.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "core/Sim.h"
#include "support/TestWorld.h"

namespace testing_support {

class LevelRunner {
  public:
    // With the scripted host: every host call is recorded and answered as the test says.
    explicit LevelRunner(uint64_t seed = 1) : LevelRunner(TestOptions(seed)) {}
    // Over other options: another assets folder, a data folder that outlives the World.
    explicit LevelRunner(core::WorldOptions options) : world(std::move(options)), ctx{world} {
        core::SetupSim(ctx);
        Run({{"cmd", "host"}});
    }

    // Runs one command; a command the runner refuses fails the test.
    nlohmann::json Run(const nlohmann::json& cmd) {
        auto answer = core::RunSimLine(ctx, cmd.dump());
        EXPECT_TRUE(answer.value("ok", false)) << cmd.dump() << " -> " << answer.dump();
        return answer;
    }
    nlohmann::json State() { return Run({{"cmd", "state"}}); }
    void Advance(double seconds) { Run({{"cmd", "advance"}, {"seconds", seconds}}); }
    void Prefs(const nlohmann::json& set) { Run({{"cmd", "prefs"}, {"set", set}}); }
    nlohmann::json Get(const std::string& key) {
        return Run({{"cmd", "prefs"}, {"get", {key}}})["values"][key];
    }
    // The open dialogs of the state, bottom first.
    static nlohmann::json Popup(const nlohmann::json& state, const std::string& path) {
        for (auto& p : state["popups"])
            if (p["path"] == path) return p;
        return nullptr;
    }

    TestWorld world;
    core::SimContext ctx;
};

// Ten rows of ten cells; '1'..'6' colours, 'E' empty.
inline nlohmann::json Rows(std::initializer_list<const char*> rows) {
    nlohmann::json r = nlohmann::json::array();
    for (auto* row : rows) r.push_back(row);
    return r;
}

// A board on which no two touching tiles share a colour: no group at all.
inline nlohmann::json Checkerboard() {
    nlohmann::json r = nlohmann::json::array();
    for (int y = 0; y < 10; ++y) r.push_back(y % 2 ? "2121212121" : "1212121212");
    return r;
}

// Top half colour 2, bottom half colour 1: two taps clear the board.
inline nlohmann::json TwoHalves() {
    return Rows({"2222222222", "2222222222", "2222222222", "2222222222", "2222222222", "1111111111",
                 "1111111111", "1111111111", "1111111111", "1111111111"});
}

// Clears the two-halves board; answers the score once the last removal is done and before the
// end check (1.5 s after the tap) has run.
inline int ClearTwoHalves(LevelRunner& r) {
    r.Run({{"cmd", "board"}, {"rows", TwoHalves()}});
    r.Run({{"cmd", "tap"}, {"x", 0}, {"y", 9}});
    r.Advance(2.5);  // 50 removals (0.95 s), gravity, then the end check finds a group
    r.Run({{"cmd", "tap"}, {"x", 0}, {"y", 9}});
    r.Advance(1.2);
    return r.State()["score"];
}

}  // namespace testing_support
