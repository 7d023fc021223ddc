// A test World with the scenario runner's context, for board tests that drive the real
// GameScene through "board", "tap", "advance" and "state".
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "board/GameScene.h"
#include "core/Sim.h"
#include "engine/Engine.h"
#include "support/TestWorld.h"

namespace testing_support {

class BoardWorld : public TestWorld {
  public:
    explicit BoardWorld(core::WorldOptions o = TestOptions()) : TestWorld(std::move(o)), ctx{*this} {
        core::SetupSim(ctx);
    }

    // Makes `scene` the current scene (a test subclass of GameScene, say) before "board".
    template <class T>
    T& UseScene(std::shared_ptr<T> scene) {
        Engine().SetScene(scene);
        Engine().ApplyPendingChanges();
        return *scene;
    }
    board::GameScene& Scene() { return *dynamic_cast<board::GameScene*>(Engine().CurrentScene()); }

    // One runner line; fails the test when the answer is not ok.
    nlohmann::json Run(const nlohmann::json& cmd) {
        auto answer = core::RunSimLine(ctx, cmd.dump());
        EXPECT_TRUE(answer.value("ok", false)) << cmd.dump() << " -> " << answer.dump();
        return answer;
    }
    nlohmann::json RunRaw(const std::string& line) { return core::RunSimLine(ctx, line); }

    nlohmann::json BuildBoard(const std::vector<std::string>& rows,
                              nlohmann::json extra = nlohmann::json::object()) {
        extra["cmd"] = "board";
        extra["rows"] = rows;
        return Run(extra);
    }
    nlohmann::json Tap(int x, int y) { return Run({{"cmd", "tap"}, {"x", x}, {"y", y}}); }
    nlohmann::json State() { return Run({{"cmd", "state"}}); }
    std::vector<std::string> Rows() { return State()["rows"].get<std::vector<std::string>>(); }
    // Lets a removal and its gravity finish.
    void Settle(double seconds = 2.0) { Run({{"cmd", "advance"}, {"seconds", seconds}}); }

    core::SimContext ctx;
};

}  // namespace testing_support
