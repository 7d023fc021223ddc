// A classic board for the props and red-envelope tests: a TestWorld driven through the
// scenario runner's own "board" and "tap" commands, so taps take the real input path.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "board/Block.h"
#include "board/GameScene.h"
#include "board/TileEntity.h"
#include "core/Sim.h"
#include "support/TestWorld.h"

namespace testing_support {

class PropsBoard : public ::testing::Test {
  protected:
    TestWorld world;
    core::SimContext ctx{world};
    board::GameScene* scene = nullptr;

    nlohmann::json Run(const nlohmann::json& cmd) {
        auto answer = core::RunSimLine(ctx, cmd.dump());
        EXPECT_TRUE(answer.value("ok", false)) << cmd.dump() << " -> " << answer.dump();
        return answer;
    }
    // Ten rows of ten cells, '1'..'6' for the colours; four colours in play unless told.
    void Build(const std::vector<std::string>& rows, std::vector<int> colors = {25, 25, 25, 25}) {
        Run({{"cmd", "board"}, {"rows", rows}, {"colors", colors}});
        scene = dynamic_cast<board::GameScene*>(world.E().CurrentScene());
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(scene->gameStarted);
    }
    void Tap(int x, int y) { Run({{"cmd", "tap"}, {"x", x}, {"y", y}}); }

    int Occupied() const {
        int n = 0;
        for (auto* t : scene->tileEntities)
            if (t) ++n;
        return n;
    }
    // The rules' board holds what the tile nodes show, cell for cell: every change of a cell
    // (a removal, gravity, a prop) went through the grid.
    void ExpectRulesFollowTiles() const {
        const board::Board& rules = scene->tileEntities.board();
        for (int i = 0; i < static_cast<int>(scene->tileEntities.size()); ++i) {
            const board::TileEntity* t = scene->tileEntities[i];
            ASSERT_EQ(rules.Occupied(i), t != nullptr) << "cell " << i;
            if (const auto* b = t ? t->AsBlock() : nullptr) {
                EXPECT_EQ(rules.TypeAt(i), b->type) << "cell " << i;
            }
        }
    }
    std::vector<int> EmptyCells() const {
        std::vector<int> out;
        for (size_t i = 0; i < scene->tileEntities.size(); ++i)
            if (!scene->tileEntities[i]) out.push_back(static_cast<int>(i));
        return out;
    }
    // Vertical stripes: every column is one colour, so every column is a group of ten.
    static std::vector<std::string> Stripes() { return std::vector<std::string>(10, "1234123412"); }
    // Diagonal stripes: no two touching tiles share a colour, so there is no group at all.
    static std::vector<std::string> NoGroups() {
        std::vector<std::string> rows;
        for (int y = 0; y < 10; ++y) {
            std::string r;
            for (int x = 0; x < 10; ++x) r += char('1' + (x + y) % 4);
            rows.push_back(r);
        }
        return rows;
    }
};

}  // namespace testing_support
