// The scenario runner on the level screen with the server day known, for the daily features:
// the sign-in, the task list, the wheel and the lucky box compare against "today". An optional
// workbook replaces the shipped tables.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "core/Sim.h"
#include "player/MyGameInfo.h"
#include "support/EconomyWorld.h"
#include "support/TestWorld.h"

namespace testing_support {

class DailyRunner {
  public:
    explicit DailyRunner(const WorkbookDir* book = nullptr) : world(EconomyOptions(book)), ctx{world} {
        core::SetupSim(ctx);
        Run({{"cmd", "host"}});
        SetServerNow(2026, 12, 24, 9);
        player::MyGameInfo::instance().Init();
        Run({{"cmd", "scene"}, {"name", "GameScene"}});
        Advance(3);
        State();  // the level start's analytics and messages
    }

    nlohmann::json Run(const nlohmann::json& cmd) {
        auto answer = core::RunSimLine(ctx, cmd.dump());
        EXPECT_TRUE(answer.value("ok", false)) << cmd.dump() << " -> " << answer.dump();
        return answer;
    }
    // A command the runner must refuse; answers its error.
    std::string Refused(const nlohmann::json& cmd) {
        auto answer = core::RunSimLine(ctx, cmd.dump());
        EXPECT_FALSE(answer.value("ok", true)) << cmd.dump();
        return answer.value("error", "");
    }
    nlohmann::json State() { return Run({{"cmd", "state"}}); }
    void Advance(double seconds) { Run({{"cmd", "advance"}, {"seconds", seconds}}); }
    void Prefs(const nlohmann::json& set) { Run({{"cmd", "prefs"}, {"set", set}}); }
    void Open(const std::string& path) { Run({{"cmd", "open"}, {"path", path}}); }
    void Click(const std::string& path) { Run({{"cmd", "click"}, {"path", path}}); }
    // The open dialog of that path in the state, or null.
    static nlohmann::json Popup(const nlohmann::json& state, const std::string& path) {
        for (auto& p : state["popups"])
            if (p["path"] == path) return p;
        return nullptr;
    }
    nlohmann::json Dialog(const std::string& path) { return Popup(State(), path); }
    // Whether the scene showed the message since the state before.
    static bool Shown(const nlohmann::json& state, const std::string& message) {
        auto& m = state["messages"];
        return std::find(m.begin(), m.end(), message) != m.end();
    }
    int Coins() { return Run({{"cmd", "wallet"}})["redIcon"]; }

    TestWorld world;
    core::SimContext ctx;
};

}  // namespace testing_support
