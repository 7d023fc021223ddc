// The tutorial of the first two levels through the runner: the first ends on the player's first
// tap whatever it hits, the second shows the withdraw button through its spotlight (presses
// elsewhere on the interface are caught, taps on the board are not) and then collects the cash
// tile with the caption's button. Each runs once.
#include <gtest/gtest.h>

#include <string>

#include "board/ColorTile.h"
#include "board/GameScene.h"
#include "board/LevelGuide.h"
#include "support/LevelRunner.h"
#include "ui/BaseScene.h"

namespace {

using board::LevelGuide;
using nlohmann::json;
using testing_support::LevelRunner;

// A cell of the board whose four neighbours all have other colours (or are off the board).
std::pair<int, int> LoneCell(const json& rows) {
    auto at = [&](int x, int y) { return rows[y].get<std::string>()[x]; };
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool alone = true;
            const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto [dx, dy] : d) {
                int nx = x + dx, ny = y + dy;
                if (nx >= 0 && nx < 10 && ny >= 0 && ny < 10 && at(nx, ny) == at(x, y)) alone = false;
            }
            if (alone) return {x, y};
        }
    return {-1, -1};
}

bool Contains(const json& rect, const json& point) {
    const float x = point["x"], y = point["y"];
    return x >= rect["x"].get<float>() && x <= rect["x"].get<float>() + rect["w"].get<float>() &&
           y >= rect["y"].get<float>() && y <= rect["y"].get<float>() + rect["h"].get<float>();
}

TEST(LevelGuide, TheFirstLevelsGuideEndsOnThePlayersFirstTap) {
    for (bool lone : {false, true}) {
        SCOPED_TRACE(lone ? "a lone tile" : "a group");
        LevelRunner r;
        r.Run({{"cmd", "start"}});
        auto s = r.State();
        ASSERT_TRUE(s.contains("guide")) << "a new player's first level is guided";
        EXPECT_EQ(s["guide"]["caption"], LevelGuide::kStep1Caption);
        EXPECT_TRUE(s["guide"]["spotlight"].is_null()) << "the first step shows the board unshaded";
        EXPECT_EQ(s["hint"], true) << "the finger points at the hinted group";
        EXPECT_EQ(r.Get("isHaveGuide"), 1);

        auto [x, y] = lone ? LoneCell(s["rows"])
                           : std::pair{s["hintCells"][0].get<int>() % 10, s["hintCells"][0].get<int>() / 10};
        ASSERT_GE(x, 0);
        r.Run({{"cmd", "tap"}, {"x", x}, {"y", y}});
        r.Advance(0.5);
        s = r.State();
        EXPECT_FALSE(s.contains("guide"));
        if (lone) {
            bool shook = false;
            for (auto& t : s["triggers"]) shook |= t["cell"] == x + 10 * y && t["trigger"] == "NoMatches";
            EXPECT_TRUE(shook) << "the lone tile only shakes";
            EXPECT_EQ(s["levelScore"], 0);
        } else {
            EXPECT_GT(s["levelScore"], 0) << "the tap is resolved as any other";
        }
    }
}

TEST(LevelGuide, TheSecondGuidesSpotlightPassesPressesOnlyInsideItsHole) {
    LevelRunner r;
    r.Prefs({{"isHaveGuide", 1}, {"Alllevel", 1}, {"next_level", 2}});
    r.Run({{"cmd", "start"}});
    auto s = r.State();
    ASSERT_TRUE(s.contains("guide"));
    EXPECT_EQ(s["guide"]["caption"], LevelGuide::kWithdrawCaption);
    EXPECT_EQ(r.Get("isHaveGuide"), 2) << "shown once in the player's life";
    const json hole = s["guide"]["spotlight"];
    ASSERT_TRUE(hole.is_object());

    auto wd = r.Run({{"cmd", "click"}, {"path", "btnWD"}});
    EXPECT_TRUE(Contains(hole, wd));
    EXPECT_FALSE(wd.value("covered", false)) << "the withdraw button is reachable through the hole";
    // Its dialog opens, or, while this build lacks it, its path is logged as unknown.
    s = r.State();
    bool reached = false;
    for (auto& e : s["log"])
        reached |= e["text"].get<std::string>().find("WithdrawPopup") != std::string::npos;
    for (auto& p : s["popups"]) reached |= p["path"] == "Popups/WithdrawPopup";
    EXPECT_TRUE(reached);
    for (auto& p : s["popups"])
        if (p["path"] == "Popups/WithdrawPopup")
            r.Run({{"cmd", "press"}, {"popup", "Popups/WithdrawPopup"}, {"button", "btnClose"}});
    for (const char* other : {"btnLevelWD", "btnPigMoney", "btnSetting"}) {
        auto press = r.Run({{"cmd", "click"}, {"path", other}});
        EXPECT_FALSE(Contains(hole, press)) << other;
        EXPECT_TRUE(press.value("covered", false)) << other << " lies outside the hole: caught";
    }
    EXPECT_TRUE(r.State()["popups"].empty());

    // A tap on the board is the board's: resolved, and the guide moves on to the cash tile.
    auto cash = s["cash"];
    ASSERT_FALSE(cash.empty()) << "the second level carries a cash mark";
    auto [x, y] = LoneCell(s["rows"]);
    r.Run({{"cmd", "tap"}, {"x", x}, {"y", y}});
    s = r.State();
    EXPECT_EQ(s["guide"]["caption"], LevelGuide::kCashCaption);
    EXPECT_EQ(s["guide"]["step"], 2);

    // The caption's button collects the cash tile and ends the guide.
    r.Run({{"cmd", "click"}, {"path", "clickGoOn"}});
    r.Advance(1);
    s = r.State();
    EXPECT_FALSE(s.contains("guide"));
    EXPECT_TRUE(s["cash"].empty()) << "the cash tile was removed";
    EXPECT_FALSE(s["popups"].empty()) << "its envelope opened: " << s["popups"].dump();
}

TEST(LevelGuide, ASecondLevelWithoutACashTileEndsTheGuideAfterTheWithdrawButton) {
    LevelRunner r;
    r.Prefs({{"isHaveGuide", 1}, {"Alllevel", 1}, {"next_level", 2}});
    r.Run({{"cmd", "start"}});
    auto* scene = dynamic_cast<board::GameScene*>(ui::BaseScene::Current());
    ASSERT_NE(scene, nullptr);
    for (auto* t : scene->tileEntities)
        if (auto* c = dynamic_cast<board::ColorTile*>(t)) c->SetDefule();
    ASSERT_TRUE(r.State()["cash"].empty());
    r.Run({{"cmd", "click"}, {"path", "clickGoOn"}});
    auto s = r.State();
    EXPECT_FALSE(s.contains("guide")) << s["guide"].dump();
    EXPECT_TRUE(s["popups"].empty());
    EXPECT_EQ(s["levelScore"], 0) << "no tile was removed for it";
    r.Run({{"cmd", "click"}, {"path", "btnLevelWD"}});
    bool reached = false;
    s = r.State();
    for (auto& e : s["log"])
        reached |= e["text"].get<std::string>().find("LittleWDPopup") != std::string::npos;
    for (auto& p : s["popups"]) reached |= p["path"] == "Popups/LittleWDPopup";
    EXPECT_TRUE(reached) << "the HUD answers again once the guide is gone";
}

}  // namespace
