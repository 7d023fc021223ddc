// The level screen's bonus pickups: the bubble's drift from edge to edge (never the same edge
// twice) and its bob, the box's zigzag and its single fresh flight after a reopen, and both
// claims through the claim dialogs with the delays before the pickups come back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "board/GameScene.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "features/BubbleRed.h"
#include "features/FlyBox.h"
#include "features/RedMove.h"
#include "support/LevelRunner.h"
#include "support/TestWorld.h"
#include "ui/BaseScene.h"

namespace {

using features::BubbleRed;
using features::FlyBox;
using nlohmann::json;
using testing_support::LevelRunner;
using testing_support::TestWorld;

// Members are destroyed in reverse order, so the node tree goes before the world whose engine runs
// the nodes' tweens.
struct PickupWorld {
    TestWorld w;
    std::shared_ptr<eng::Node> root = std::make_shared<eng::Node>("root");
};

// Moves are finished by completing their tween by hand instead of advancing time, so 200 of them
// cost no simulated seconds. The target edge is chosen at random, which is why the rule is checked
// over many moves.
TEST(Pickups, TwoBubbleMovesNeverEndOnTheSameEdge) {
    PickupWorld f;
    auto bubble = f.root->Add(std::make_shared<BubbleRed>());
    bubble->areaTarget = {-500, 400, 1000, 500};  // centre (0, 650)
    bubble->speed = 5000;
    bubble->Begin();
    // The four bounds are relative to the centre of the area: entries 0 and 1 limit x, entries 2
    // and 3 limit y. Each is half the area's side less the bubble's size, so entry 0 is -(1000 / 2
    // - size.x) and entry 3 is 500 / 2 - size.y.
    const auto& b = bubble->points;
    EXPECT_FLOAT_EQ(b[0], -(500 - bubble->size.x));
    EXPECT_FLOAT_EQ(b[3], 250 - bubble->size.y);
    int edge = bubble->lastPointIndx;
    int seen[4] = {};
    for (int move = 0; move < 200; ++move) {
        // Each move ends where it was aimed; completing it starts the next.
        bubble->tween->Complete();
        ASSERT_NE(bubble->lastPointIndx, edge) << "move " << move;
        edge = bubble->lastPointIndx;
        // The edge number indexes both this tally and the bounds, so it has to stay within 0 to 3.
        ++seen[edge];
    }
    // An even spread of 200 moves would give 50 per edge; a floor of 20 leaves room for chance but
    // still catches an edge that is hardly ever picked.
    for (int e = 0; e < 4; ++e) EXPECT_GT(seen[e], 20) << "edge " << e;

    // Every point lies on its edge, within the other axis' bounds.
    for (int e = 0; e < 4; ++e)
        for (int k = 0; k < 50; ++k) {
            // GetPos answers with the area's centre added, so (0, 650) is taken off again before
            // comparing with the centre-relative bounds.
            const eng::Vec2 p = bubble->GetPos(e) - eng::Vec2{0, 650};
            if (e < 2) {
                EXPECT_FLOAT_EQ(p.x, b[e]);
                // The free axis is drawn between bounds cut to whole numbers, lower end included
                // and upper end excluded: a bound of 189.5 would count as 189, and 189 itself
                // would not be drawn.
                EXPECT_TRUE(p.y >= std::trunc(b[2]) && p.y < std::trunc(b[3])) << p.y;
            } else {
                EXPECT_FLOAT_EQ(p.y, b[e]);
                EXPECT_TRUE(p.x >= std::trunc(b[0]) && p.x < std::trunc(b[1])) << p.x;
            }
        }
}

TEST(Pickups, ABubbleThatDoesNotDriftBobsWhereItIs) {
    PickupWorld f;
    auto bubble = f.root->Add(std::make_shared<BubbleRed>());
    bubble->areaTarget = {-500, 400, 1000, 500};
    bubble->position = {100, 600};
    // Must be set before Begin, which chooses between drifting and bobbing.
    bubble->isMoveing = false;
    bubble->speed = 200;  // one bob: 200 × 1.5 / 100 = 3 s
    bubble->Begin();
    float highest = 600, lowest = 600;
    // 600 frames of 1/60 s make 10 s, long enough for three bobs of 3 s.
    for (int i = 0; i < 600; ++i) {
        f.w.Advance(1.0 / 60);
        highest = std::max(highest, bubble->position.y);
        lowest = std::min(lowest, bubble->position.y);
        EXPECT_FLOAT_EQ(bubble->position.x, 100);
    }
    // The bob rises 30 above the start and returns, without dipping below it. The tolerance of 1
    // is there because positions are sampled once per frame and the exact peak can fall between
    // two frames.
    EXPECT_NEAR(highest, 630, 1);
    EXPECT_NEAR(lowest, 600, 1);
}

TEST(Pickups, TheBoxPassesTenPointsAlternatelyAboveAndBelowItsStart) {
    const eng::Vec2 start{620, 700};
    // The arguments are the start, the screen width, the height of the zigzag and the number of
    // points. With 200 around y = 700 the points alternate between 900 and 500.
    auto path = FlyBox::FlightPath(start, 1080, 200, 10);
    ASSERT_EQ(path.size(), 10u);
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_FLOAT_EQ(path[i].y, i % 2 == 0 ? 900 : 500) << i;
        // The whole way is 620 + 1080 + 150 = 1850, split into ten equal steps of 185: the first
        // point is at x = 435 and the last at 620 - 1850 = -1230.
        EXPECT_NEAR(path[i].x, 620 - (620 + 1080 + 150) / 10.f * (i + 1), 1e-3) << i;
    }
    EXPECT_NEAR(path.back().x, -(1080 + 150), 1e-3) << "the last point lies past the left edge";
}

// Hiding has to kill the running flight and showing has to start one from the beginning. If the
// old tween survived, two flights would pull the box about at once.
TEST(Pickups, ReopeningTheBoxStartsOneNewFlightFromItsStart) {
    PickupWorld f;
    auto& tweens = f.w.Engine().tweens;
    // The width matches the 1080 given to FlightPath below, so the expected path and the flown one
    // agree.
    f.root->size = {1080, 1920};
    auto box = f.root->Add(std::make_shared<FlyBox>(eng::Vec2{620, 700}));
    box->StartFly();
    f.w.Advance(3);
    EXPECT_LT(box->position.x, 600) << "it flies";
    box->SetActive(false);
    EXPECT_TRUE(tweens.TweensOf(box.get()).empty()) << "hidden, its flight stops";
    // A copy, not a reference, so that the position one second later can be compared with it.
    const auto stopped = box->position;
    f.w.Advance(1);
    EXPECT_EQ(box->position.x, stopped.x);

    box->SetActive(true);
    EXPECT_EQ(tweens.TweensOf(box.get()).size(), 1u) << "a single flight";
    EXPECT_EQ(box->position.x, 620);
    EXPECT_EQ(box->position.y, 700);
    // Along its path from the start again: after 1 s it is between the start and the first point.
    f.w.Advance(1);
    // The first point is (435, 900), so after one second the box must be left of 620, still right
    // of 435, and above 700.
    const auto path = FlyBox::FlightPath({620, 700}, 1080, 200, 10);
    EXPECT_LT(box->position.x, 620);
    EXPECT_GT(box->position.x, path[0].x);
    EXPECT_GT(box->position.y, 700);
}

TEST(Pickups, TheCollectEffectShrinksIntoItsTargetThenComesBackHidden) {
    PickupWorld f;
    auto target = f.root->Create<eng::Node>("counter");
    target->position = {-400, -800};
    auto effect = f.root->Add(std::make_shared<features::RedMove>());
    // The position held when Init runs is the one the effect returns to after each play, so it is
    // set first.
    effect->position = {0, 290};
    effect->Init();
    EXPECT_FALSE(effect->ActiveSelf()) << "hidden until shown";
    effect->target = target;
    // The second round shows that position and scale are fully restored, since a leftover from the
    // first would shift the halfway values.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        effect->Play();
        f.w.Advance(features::RedMove::kSeconds / 2);
        // Halfway from x = 0 to the target's -400 is -200, and the scale has gone from 1 to 0.5.
        // The tolerances absorb the rounding to whole frames.
        EXPECT_NEAR(effect->position.x, -200, 8);
        EXPECT_NEAR(effect->scale.x, 0.5f, 0.03f);
        // The extra 0.05 s carries the time past the end, so the final reset has run as well.
        f.w.Advance(features::RedMove::kSeconds / 2 + 0.05);
        EXPECT_FALSE(effect->ActiveSelf());
        EXPECT_EQ(effect->position.x, 0);
        EXPECT_EQ(effect->position.y, 290);
        EXPECT_EQ(effect->scale.x, 1);
    }
}

// The claims through the runner, the pickup tapped as the player would (its own click).
TEST(Pickups, EachClaimGoesThroughTheClaimDialogsAndThePickupComesBackAfterItsDelay) {
    // Each case gets its own LevelRunner, so counters, preferences and events of one claim cannot
    // leak into the next.
    struct Case {
        const char* name;
        bool open;
    } cases[] = {{"BubbleRed", true}, {"BubbleRed", false}, {"FlyBox", true}, {"FlyBox", false}};
    for (auto& c : cases) {
        const bool box = std::string(c.name) == "FlyBox";
        SCOPED_TRACE(std::string(c.name) + (c.open ? " opened" : " closed"));
        LevelRunner r;
        // The host is told beforehand to complete rewarded videos, and the preferences are written
        // before the start command so that the level opens with them.
        r.Run({{"cmd", "host"}, {"rewarded", "complete"}});
        r.Prefs({{"isHaveGuide", 2}, {"Alllevel", 3}, {"isNew", 0}});
        r.Run({{"cmd", "start"}});
        auto* scene = dynamic_cast<board::GameScene*>(ui::BaseScene::Current());
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(r.State()["pickups"][c.name]["visible"]);
        const int boxesBefore = r.Get("TodayDanglingBox");
        if (box)
            scene->pickups.box->OnClick();
        else
            scene->pickups.bubble->OnClick();

        auto s = r.State();
        auto envelope = LevelRunner::Popup(s, "Popups/OpenRedPopup4");
        ASSERT_FALSE(envelope.is_null()) << s["popups"].dump();
        EXPECT_FALSE(s["pickups"][c.name]["visible"]) << "hidden while its dialogs are open";
        bool shown = false;
        // The log holds other events too, so the loop only asks whether the expected key occurs
        // among them.
        for (auto& e : s["analytics"]) shown |= e["key"] == (box ? "box_hb_show" : "bubble_hb_show");
        EXPECT_TRUE(shown);

        if (c.open) {
            r.Run({{"cmd", "press"}, {"popup", "Popups/OpenRedPopup4"}, {"button", "btnOpen"}});
            r.Advance(0.1);  // the video's answer
            s = r.State();
            ASSERT_FALSE(LevelRunner::Popup(s, "Popups/RedTwoPopup").is_null()) << s["popups"].dump();
            bool got = false;
            for (auto& e : s["analytics"]) got |= e["key"] == (box ? "box_hb_get" : "bubble_hb_get");
            EXPECT_TRUE(got);
            // Only the box has a daily counter, and only an opened one counts: an opened box adds
            // 1, an opened bubble 0, and the closed branch below expects no change.
            EXPECT_EQ(r.Get("TodayDanglingBox"), boxesBefore + (box ? 1 : 0));
        } else {
            ui::BaseScene::Current()->CloseCurrentPopup();
            EXPECT_EQ(r.Get("isFirstRed"), 1) << "the closing step runs at once";
            EXPECT_EQ(r.Get("TodayDanglingBox"), boxesBefore);
        }
        // The pickup is looked at half a second before and half a second after its delay. In the
        // opened case the result dialog is still on screen then, so the return does not wait for
        // it to be closed.
        const double delay = box ? FlyBox::kReturnSeconds : BubbleRed::kReturnSeconds;
        r.Advance(delay - 0.5);
        EXPECT_FALSE(r.State()["pickups"][c.name]["visible"]);
        r.Advance(1);
        EXPECT_TRUE(r.State()["pickups"][c.name]["visible"]) << "back after " << delay << " s";
        if (c.open) {
            r.Run({{"cmd", "press"}, {"popup", "Popups/RedTwoPopup"}, {"button", "btnClose2"}});
            EXPECT_EQ(r.Get("isFirstRed"), 1) << "the result's close runs the closing step";
        }
    }
}

}  // namespace
