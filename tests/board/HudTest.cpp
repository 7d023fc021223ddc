// What the level screen shows where it used to go wrong: the goal label once the end bonus
// lifts the total past the target, nothing of the last level left at the next start, counts
// that stay readable on their badges, and the failure dialog without a revive.
#include <gtest/gtest.h>

#include <string>

#include "board/FailedPopup.h"
#include "board/GameScene.h"
#include "board/GameUi.h"
#include "board/PropBar.h"
#include "economy/RedWithdrawData.h"
#include "support/LevelRunner.h"
#include "ui/PuzzleMatchManager.h"

namespace {

using nlohmann::json;
using testing_support::ClearTwoHalves;
using testing_support::LevelRunner;
using testing_support::Rows;

board::GameScene& Classic() {
    auto* scene = dynamic_cast<board::GameScene*>(ui::PuzzleMatchManager::instance().scene());
    EXPECT_NE(scene, nullptr);
    return *scene;
}

struct Rect {
    float left, right, bottom, top;
};
// A node's box in canvas units, centred on its position (the nodes here are unscaled).
Rect BoxOf(const eng::Node& n) {
    eng::Vec2 p = n.position;
    for (auto* up = n.Parent(); up && up->Parent(); up = up->Parent()) p += up->position;
    return {p.x - n.size.x / 2, p.x + n.size.x / 2, p.y - n.size.y / 2, p.y + n.size.y / 2};
}
bool Inside(const Rect& in, const Rect& out) {
    return in.left >= out.left - 0.5f && in.right <= out.right + 0.5f && in.bottom >= out.bottom - 0.5f &&
           in.top <= out.top + 0.5f;
}

TEST(Hud, TheEndBonusReachesTheGoalAndTheNextLevelStartsClean) {
    int cleared = 0;
    {
        LevelRunner probe;
        probe.Prefs({{"next_level", 2}});
        probe.Run({{"cmd", "start"}});
        cleared = ClearTwoHalves(probe);
    }
    LevelRunner run;
    // Level 2's target less the board's points less half the bonus: only the bonus wins it.
    run.Prefs({{"next_level", 2}, {"isNew", 1}});
    const int target = run.Run({{"cmd", "start"}, {"wait", false}})["goldScore"];
    LevelRunner l;
    l.Prefs({{"next_level", 2}, {"isNew", 1}, {"GameScore", target - cleared - 1000}});
    l.Run({{"cmd", "start"}});
    int before = ClearTwoHalves(l);
    ASSERT_LT(before, target);
    EXPECT_EQ(l.State()["hud"]["goalState"], "目标分数");
    l.Advance(1.0);
    auto s = l.State();
    ASSERT_GE(s["score"].get<int>(), target);
    EXPECT_EQ(s["hud"]["goalState"], "目标达成") << "the bonus reached the goal";
    EXPECT_EQ(s["hud"]["win"], "e2") << "完美过关 shows beside it";
    EXPECT_NE(s["hud"]["hitTimes"], "");

    // Put the envelope aside: the next level starts.
    l.Advance(1.5 + 3.5);
    l.Run({{"cmd", "press"}, {"popup", "Popups/OpenRedPopup4"}, {"button", "btnClose"}});
    l.Advance(0.2);
    s = l.State();
    ASSERT_EQ(s["level"], 3);
    EXPECT_EQ(s["hud"]["goalState"], "目标分数");
    EXPECT_EQ(s["hud"]["hitTimes"], "") << "the last group of the previous level is gone";
    EXPECT_EQ(s["hud"]["reward"], "");
    EXPECT_EQ(s["hud"]["residue"], "");
}

TEST(Hud, CountsSitOnTheirBadgesWhateverTheirLength) {
    LevelRunner r;
    r.Prefs({{"PropBooms", 1}, {"PropColors", 12}, {"PropResetss", 999}, {"HaveClickRed", 99999}});
    r.Run({{"cmd", "start"}});
    auto& scene = Classic();
    auto* bar = board::PropBar::Of(scene);
    ASSERT_NE(bar, nullptr);
    for (auto* count : {bar->txtBoom.get(), bar->txtColor.get(), bar->txtReset.get()}) {
        SCOPED_TRACE(count->text);
        auto* badge = dynamic_cast<eng::Sprite*>(count->Parent());
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->color.a, 1.f) << "an opaque badge, drawn over the button's ring";
        EXPECT_TRUE(count->shrinkToFit) << "a long count gets smaller instead of wrapping";
        EXPECT_TRUE(Inside(BoxOf(*count), BoxOf(*badge)));
        // The badge crosses the ring at the button's bottom, where no other button is.
        auto* button = badge->Parent();
        Rect b = BoxOf(*badge), ring = BoxOf(*button);
        EXPECT_LT(b.bottom, ring.bottom + 8);
        EXPECT_GT(b.left, ring.left) << "inside the button's width, clear of its neighbours";
        EXPECT_LT(b.right, ring.right);
    }
    EXPECT_EQ(bar->txtReset->text, "x999");

    auto& hud = *scene.gameUi;
    EXPECT_EQ(hud.txtHaveRed->text, "99999");
    EXPECT_TRUE(hud.txtHaveRed->shrinkToFit);
    auto* badge = hud.txtHaveRed->Parent();
    EXPECT_TRUE(Inside(BoxOf(*hud.txtHaveRed), BoxOf(*badge)));
    EXPECT_GE(badge->size.x, 100.f) << "the badge widens for five digits";
    EXPECT_GE(BoxOf(*badge).left, -scene.canvas->size.x / 2) << "and stays on the screen";
}

TEST(Hud, TheFailureDialogWithoutReviveClosesUpAroundItsButton) {
    LevelRunner r;
    // 95 tiles in one group, five single ones left: a positive count-off that stays below
    // level 3's target, so the level is lost without a revive.
    r.Prefs({{"next_level", 3}, {"GameScore", 300}});
    r.Run({{"cmd", "start"}});
    auto rows = Rows({"1111111111", "1111111111", "1111111111", "1111111111", "1111111111", "1111111111",
                      "1111111111", "1111111111", "1111111111", "2323211111"});
    r.Run({{"cmd", "board"}, {"rows", rows}});
    r.Run({{"cmd", "tap"}, {"x", 9}, {"y", 9}});
    r.Advance(8);
    auto s = r.State();
    auto failed = LevelRunner::Popup(s, "Popups/FailedPopup");
    ASSERT_FALSE(failed.is_null()) << s["popups"].dump();
    ASSERT_FALSE(failed["reviveShown"]);
    const int missing = s["goldScore"].get<int>() - s["score"].get<int>();
    EXPECT_EQ(failed["missing"], "还差" + std::to_string(missing) + "分。") << "says what the number is";
    EXPECT_EQ(failed["hint"], "再接再厉，从第1关重新挑战吧！");

    auto* popup = dynamic_cast<board::FailedPopup*>(Classic().FindOpenPopup("Popups/FailedPopup"));
    ASSERT_NE(popup, nullptr);
    auto* frame = popup->Find("bg");
    ASSERT_NE(frame, nullptr);
    Rect f = BoxOf(*frame), button = BoxOf(*popup->btnRestart);
    EXPECT_TRUE(Inside(button, f));
    EXPECT_LT(button.bottom - f.bottom, 100) << "no empty band under the only button";
    EXPECT_FALSE(popup->btnRestart->color == eng::Color::White()) << "no white button on the cream frame";
}

}  // namespace

namespace {

TEST(Hud, TheCoinBalanceShowsWholeCentsOfYuan) {
    LevelRunner r;
    r.Run({{"cmd", "start"}});
    auto& red = economy::RedWithdrawData::Instance();
    red.UpdateRedIcon(12399 - red.redData.redIcon);
    EXPECT_EQ(r.State()["hud"]["levelGold"], "1.23元") << "cents cut, not rounded";
    red.UpdateRedIcon(99 - red.redData.redIcon);
    EXPECT_EQ(r.State()["hud"]["levelGold"], "0.00元");
}

}  // namespace

namespace {

// The tiles fall in from above the screen, behind the HUD's top labels: none may show there.
TEST(Hud, TilesDroppingInShowOnlyOnceTheyReachTheBoard) {
    LevelRunner r;
    r.Prefs({{"isHaveGuide", 2}});  // the first level's guide dims the tiles it does not point at
    r.Run({{"cmd", "start"}, {"wait", false}});
    auto& scene = Classic();
    const float top = scene.tilePositions[0].y + (scene.tilePositions[0].y - scene.tilePositions[10].y);
    bool sawOneAbove = false;
    int shownAbove = 0;  // tile-frames drawn over the HUD
    for (int frame = 0; frame < 60 * 6; ++frame) {
        r.Advance(1.0 / 60);
        for (auto* t : scene.tileEntities) {
            if (!t || t->position.y <= top) continue;
            sawOneAbove = true;
            shownAbove += t->visible && t->opacity > 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(shownAbove, 0);
    EXPECT_TRUE(sawOneAbove) << "the drop-in came from above";
    for (auto* t : scene.tileEntities) {
        if (t) {
            EXPECT_TRUE(t->visible && t->opacity == 1) << "every tile shows once in";
        }
    }
}

}  // namespace
