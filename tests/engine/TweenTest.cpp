/*
 * Checks tweens against values worked out by hand: a test starts them on the world's TweenManager,
 * advances time in frames of mostly 1/60 s, and compares the node or the callback's value with
 * where the tween should be. The setters return the tween, so ease, delay, loops and callbacks are
 * chained on before the first step. Besides plain motion, the tests cover how tweens end (running
 * out, Complete, Kill, the node's destruction) and how seldom endless or purely visual ones need a
 * frame, which decides how long an idle game may sleep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Node.h"
#include "engine/Tween.h"
#include "support/TestWorld.h"

namespace eng {
// Readable failure messages for points.
inline void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace eng

using eng::Ease;
using eng::LoopType;
using eng::Vec2;
using testing_support::TestWorld;

namespace {

TEST(Tween, EasesAtTheirKeyPoints) {
    struct Case {
        Ease ease;
        float at0, atHalf, at1;
    };
    // The in-back value at one half follows from t²((s + 1)t − s) with the usual s = 1.70158: 0.25
    // × (1.35079 − 1.70158) = −0.0876975.
    for (Case c : {Case{Ease::Linear, 0, 0.5f, 1}, Case{Ease::InQuad, 0, 0.25f, 1},
                   Case{Ease::OutQuad, 0, 0.75f, 1}, Case{Ease::InBack, 0, -0.0876975f, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_FLOAT_EQ(eng::Evaluate(c.ease, 0), c.at0);
        EXPECT_NEAR(eng::Evaluate(c.ease, 0.5f), c.atHalf, 1e-6);
        EXPECT_FLOAT_EQ(eng::Evaluate(c.ease, 1), c.at1);
    }
    // In-back pulls back below the start before it heads for the end.
    float lowest = 0;
    // The curve's lowest point is about −0.1 near t = 0.42, and a sample every hundredth comes
    // close enough for the bounds below.
    for (int i = 1; i < 100; ++i) lowest = std::min(lowest, eng::Evaluate(Ease::InBack, i / 100.f));
    EXPECT_LT(lowest, -0.09f);
    EXPECT_GT(lowest, -0.11f);
    // Out-quad is ahead of linear, in-quad behind it.
    EXPECT_GT(eng::Evaluate(Ease::OutQuad, 0.3f), 0.3f);
    // For t = 0.3 in-quad gives 0.09, and out-quad 0.51.
    EXPECT_LT(eng::Evaluate(Ease::InQuad, 0.3f), 0.3f);
}

// Members are initialised in the order they are declared: the world must come before the reference
// into its engine, and the root before the node created under it.
struct Fixture {
    TestWorld w;
    eng::TweenManager& tweens = w.E().tweens;
    std::shared_ptr<eng::Node> root = std::make_shared<eng::Node>("root");
    std::shared_ptr<eng::Node> node = root->Create<eng::Node>("n");
};

TEST(Tween, MovesToTheEndInItsDurationAndCompletesOnce) {
    Fixture f;
    int completed = 0;
    auto t = f.tweens.MoveLocal(f.node, {100, -50}, 1.0);
    t->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    f.w.Advance(0.5);
    EXPECT_NEAR(f.node->position.x, 50, 0.01);
    EXPECT_NEAR(f.node->position.y, -25, 0.01);
    EXPECT_TRUE(t->IsActive());
    f.w.Advance(0.5);  // exactly 60 frames of 1/60 s
    // Compared exactly: the last step must set the end value itself, not a rounded interpolation
    // close to it.
    EXPECT_EQ(f.node->position, Vec2(100, -50));
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(completed, 1);
    f.w.Advance(1.0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(f.tweens.ActiveCount(), 0u);
}

TEST(Tween, EveryPropertyReachesItsTarget) {
    Fixture f;
    f.node->SetWorldPosition({0, 0});
    // Shifting the parent separates world from local coordinates: Move aims at a world position,
    // so to reach (40, 50) the node has to end at the local position (30, 40).
    f.root->position = {10, 10};
    f.tweens.Move(f.node, {40, 50}, 0.5);
    f.tweens.Rotate(f.node, 90, 0.5);
    f.tweens.Scale(f.node, {2, 3}, 0.5);
    f.tweens.ColorTo(f.node, eng::Color::Hex(0xff0000), 0.5);
    // A node of its own, because ColorTo and Fade both write a node's colour and would disturb
    // each other's result.
    auto fadeTarget = f.root->Create<eng::Node>("fade");
    f.tweens.Fade(fadeTarget, 0.25f, 0.5);
    float value = -1;
    f.tweens.Value(3, 7, 0.5, [&](float v) { value = v; });
    f.w.Advance(0.5);
    EXPECT_NEAR(f.node->WorldPosition().x, 40, 1e-4);
    EXPECT_NEAR(f.node->WorldPosition().y, 50, 1e-4);
    EXPECT_FLOAT_EQ(f.node->rotation, 90);
    EXPECT_EQ(f.node->scale, Vec2(2, 3));
    EXPECT_EQ(f.node->color, eng::Color::Hex(0xff0000));
    EXPECT_FLOAT_EQ(fadeTarget->color.a, 0.25f);
    EXPECT_FLOAT_EQ(value, 7);
}

TEST(Tween, DelayHoldsTheStartUntilItBegins) {
    Fixture f;
    auto t = f.tweens.MoveLocal(f.node, {100, 0}, 1.0);
    t->SetEase(Ease::Linear).SetDelay(0.5);
    f.w.Advance(0.25);
    EXPECT_EQ(f.node->position, Vec2(0, 0));
    EXPECT_FALSE(t->IsPlaying());
    f.node->position = {20, 0};  // moved during the delay: the tween starts from here
    // One second in all, so half of the move is done after the delay of 0.5 s: halfway from 20 to
    // 100 is 60. Had the start been read when the tween was made, it would be 50.
    f.w.Advance(0.75);
    EXPECT_TRUE(t->IsPlaying());
    EXPECT_NEAR(f.node->position.x, 60, 0.01);
    f.w.Advance(0.5);
    EXPECT_EQ(f.node->position, Vec2(100, 0));
}

TEST(Tween, LoopsRestartYoyoAndRunForEver) {
    struct Case {
        const char* what;
        int loops;
        LoopType type;
        double at;
        float want;
        bool activeAfter;
    };
    // The whole plays before `at` decide the direction: at 11.25 s a yoyo has done 11, an odd
    // number, so it is on its way back and shows 1 − 0.25 = 0.75. The endless cases are read at
    // multiples of 0.05 s, because a look without a rate steps only twenty times a second and
    // could lag by more than the tolerance in between.
    for (Case c : {Case{"restart, second play", 2, LoopType::Restart, 1.25, 0.25f, true},
                   Case{"zero loops play once", 0, LoopType::Restart, 0.5, 0.5f, true},
                   Case{"one loop ends at the end", 1, LoopType::Yoyo, 1.5, 1.f, false},
                   Case{"restart ends at the end", 2, LoopType::Restart, 2.5, 1.f, false},
                   Case{"yoyo, on the way back", 2, LoopType::Yoyo, 1.25, 0.75f, true},
                   Case{"yoyo, even plays end at the start", 2, LoopType::Yoyo, 2.5, 0.f, false},
                   Case{"yoyo, odd plays end at the end", 3, LoopType::Yoyo, 3.5, 1.f, false},
                   Case{"endless restart", -1, LoopType::Restart, 10.25, 0.25f, true},
                   Case{"endless yoyo", -1, LoopType::Yoyo, 11.25, 0.75f, true}}) {
        SCOPED_TRACE(c.what);
        Fixture f;
        float value = -1;
        int completed = 0;
        auto t = f.tweens.Value(0, 1, 1.0, [&](float v) { value = v; });
        t->SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
        f.w.Advance(c.at);
        EXPECT_NEAR(value, c.want, 0.01);
        EXPECT_EQ(t->IsActive(), c.activeAfter);
        // On-complete belongs to the end of the last loop, not to each play, so a finished tween
        // counts 1 whatever its loops.
        EXPECT_EQ(completed, c.activeAfter ? 0 : 1);
    }
}

// Slow looks step on one grid of their clock, whenever each started: a blink at ten steps a
// second changes only on frames where a glow at twenty steps changes too, so the idle game
// wakes twenty times a second for both, not thirty. Each shows its value at the grid step.
TEST(Tween, SlowLooksStepTogetherOnTheClocksGrid) {
    Fixture f;
    // Moves the clock on first, and again before the second tween, so the two start at different
    // times and a grid counted from each start would show up as separate steps.
    f.w.Advance(0.37);
    float blink = -1, glow = -1;
    const double blinkStart = f.w.E().time.total;
    auto slow = f.tweens.Value(0, 1, 1.0, [&](float v) { blink = v; });
    slow->SetEase(Ease::Linear).SetLoops(-1).SetTickRate(10);
    f.w.Advance(0.29);
    auto fast = f.tweens.Value(0, 1, 1.0, [&](float v) { glow = v; });
    fast->SetEase(Ease::Linear).SetLoops(-1).SetTickRate(20);
    int blinkSteps = 0, glowSteps = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const float blinkBefore = blink, glowBefore = glow;
        f.w.E().Step(1.0 / 60);
        const double now = f.w.E().time.total;
        const bool blinked = blink != blinkBefore, glowed = glow != glowBefore;
        blinkSteps += blinked;
        glowSteps += glowed;
        // Read as "if it blinked, it glowed": the steps at ten a second must be a subset of those
        // at twenty.
        EXPECT_TRUE(!blinked || glowed) << "the blink stepped alone at " << now;
        // The last grid point at or before now. The small addition keeps a sum of sixtieths that
        // falls just short of a tenth from being rounded down to the one before.
        const double tick = std::floor((now + 1e-6) * 10) / 10;
        // The fraction of a one-second loop, counted from the real start although the steps lie on
        // the clock's grid: 1.3 s after the start gives 0.3.
        const double want = tick - blinkStart - std::floor(tick - blinkStart);
        EXPECT_NEAR(blink, want, 1e-4) << "at " << now;
        const double next = f.tweens.NextWake(eng::Clock::Game);
        EXPECT_NEAR(next * 20, std::round(next * 20), 1e-6) << "the next wake is a grid step";
    }
    // 120 frames are 2 s: 2 × 10 steps and 2 × 20.
    EXPECT_EQ(blinkSteps, 20);
    EXPECT_EQ(glowSteps, 40);
}

// A look that loops for ever and was given no rate (a hand nodding at a button) steps twenty
// times a second, on the slow looks' grid; a tween that ends follows every frame.
TEST(Tween, EndlessLooksWithoutARateStepTwentyTimesASecond) {
    Fixture f;
    float nod = -1, fall = -1;
    auto endless = f.tweens.Value(0, 1, 0.5, [&](float v) { nod = v; });
    endless->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    auto finite = f.tweens.Value(0, 1, 2.0, [&](float v) { fall = v; });
    finite->SetEase(Ease::Linear);
    f.w.E().Step(1.0 / 60);  // both show their first value
    int nodSteps = 0, fallSteps = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const float nodBefore = nod, fallBefore = fall;
        f.w.E().Step(1.0 / 60);
        nodSteps += nod != nodBefore;
        fallSteps += fall != fallBefore;
    }
    // Over the 60 frames of one second the endless look changes on every third, the finite one on
    // all of them.
    EXPECT_EQ(nodSteps, 20);
    EXPECT_EQ(fallSteps, 60);
    // While the finite tween ran it wanted every frame, so it has to go before the endless look's
    // own demand can be seen.
    finite->Kill();
    EXPECT_FALSE(f.tweens.WantsNextFrame()) << "between its steps the endless look lets the game sleep";
}

// With effects off (autoplay) a look holds still and lands on its end, on-complete included,
// on the very frame it lands with effects on; a rule's tween beside it moves as ever, and an
// endless look never moves nor asks for a frame.
TEST(Tween, LooksHoldStillWithoutEffectsAndEndOnTheSameFrame) {
    // Plays the same scene with effects on or off and returns the frame in which the look's
    // on-complete ran. The frame lengths are the same in both runs, so the two results can be
    // compared directly.
    auto frameOfEnd = [](bool effects) {
        Fixture f;
        f.w.E().effects = effects;
        auto spin = f.root->Create<eng::Node>("spin");
        // Captured by reference, so the callback records the loop's current frame; −1 means it
        // never ran.
        int endedAt = -1, frame = 0;
        f.tweens.MoveLocal(f.node, {90, 0}, 0.7)
            ->SetEase(Ease::Linear)
            .SetDelay(0.2)
            .SetVisualOnly()
            .OnComplete([&] { endedAt = frame; });
        auto rule = f.root->Create<eng::Node>("rule");
        f.tweens.MoveLocal(rule, {30, 0}, 0.6)->SetEase(Ease::Linear);
        f.tweens.Rotate(spin, 359, 3)->SetLoops(-1).SetVisualOnly();
        for (frame = 1; frame <= 70; ++frame) {
            // Uneven frames, every third one 0.1 s long, so the two modes must agree on elapsed
            // time and not on a count of equal steps. The 70 frames add up to about 3.08 s, well
            // beyond the 0.9 s of delay and move.
            f.w.E().Step(frame % 3 ? 1.0 / 60 : 0.1);
            if (frame == 12) {
                // Twelve frames make about 0.53 s, still within the rule's 0.6 s, so its position
                // follows straight from the clock.
                EXPECT_NEAR(rule->position.x, 30 * f.w.E().time.total / 0.6, 1e-3) << "a rule's tween moves";
                if (effects)
                    EXPECT_GT(f.node->position.x, 0);
                else
                    EXPECT_EQ(f.node->position, Vec2(0, 0)) << "the look holds still";
            }
        }
        EXPECT_EQ(f.node->position, Vec2(90, 0));
        EXPECT_EQ(rule->position, Vec2(30, 0));
        if (!effects) {
            EXPECT_EQ(spin->rotation, 0) << "an endless look never moves";
            // The finite tweens are over by now, so only the endless spin could still ask for a
            // frame.
            EXPECT_FALSE(f.tweens.WantsNextFrame());
            EXPECT_EQ(f.tweens.NextWake(eng::Clock::Game), std::numeric_limits<double>::infinity());
        }
        return endedAt;
    };
    const int withEffects = frameOfEnd(true);
    // Rules out that both runs agree merely because neither ever completed.
    EXPECT_GT(withEffects, 0);
    EXPECT_EQ(frameOfEnd(false), withEffects);
}

TEST(Tween, KillLeavesTheValueAndCompleteJumpsToTheEnd) {
    Fixture f;
    int completed = 0;
    auto killed = f.tweens.MoveLocal(f.node, {100, 0}, 1.0);
    killed->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    f.w.Advance(0.5);
    killed->Kill();
    float x = f.node->position.x;
    EXPECT_NEAR(x, 50, 0.01);
    f.w.Advance(1.0);
    // Exact equality: a single further step after the kill would change it.
    EXPECT_EQ(f.node->position.x, x);
    EXPECT_EQ(completed, 0) << "a killed tween never completes";

    float value = 0;
    int done = 0;
    auto endless = f.tweens.Value(0, 10, 1.0, [&](float v) { value = v; });
    endless->SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++done; });
    f.w.Advance(0.3);
    // Endless loops have no last play to finish, yet Complete still goes to the end value and
    // calls on-complete.
    endless->Complete();
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(done, 1);
    endless->Complete();
    // The tween is already over, so neither the second Complete nor this call may bring the
    // callback back.
    endless->Kill(true);
    f.w.Advance(1.0);
    EXPECT_EQ(done, 1) << "on-complete fires once";
    EXPECT_FLOAT_EQ(value, 10);

    // Complete before the delay ran out still lands on the end.
    auto delayed = f.tweens.MoveLocal(f.node, {-30, 5}, 1.0);
    delayed->SetDelay(5);
    delayed->Complete();
    EXPECT_EQ(f.node->position, Vec2(-30, 5));
}

TEST(Tween, DestroyingTheNodeKillsItsTweensWithoutCompleting) {
    Fixture f;
    int completed = 0;
    auto child = f.node->Create<eng::Node>("child");
    auto a = f.tweens.MoveLocal(f.node, {100, 0}, 1.0);
    auto b = f.tweens.Rotate(child, 90, 1.0);
    float value = 0;
    // A value tween writes to no node by itself; the last argument ties its life to the child.
    auto owned = f.tweens.Value(
        0, 1, 1.0, [&](float v) { value = v; }, child);
    for (auto& t : {a, b, owned}) t->OnComplete([&] { ++completed; });
    f.w.Advance(0.5);
    // Taken halfway through, so a tween that ran on after the destruction would move away from
    // these values.
    Vec2 where = f.node->position;
    float turned = child->rotation;
    float reached = value;
    f.node->Destroy();
    f.w.Advance(1.0);
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(b->IsActive()) << "tweens of the subtree die too";
    EXPECT_FALSE(owned->IsActive()) << "a value tween dies with its owner";
    EXPECT_EQ(f.node->position, where);
    EXPECT_EQ(child->rotation, turned);
    EXPECT_EQ(value, reached);
    // Completing a tween that died with its node does nothing, callback included.
    a->Complete();
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(f.tweens.ActiveCount(), 0u);
}

TEST(Tween, PathRunsThroughItsPointsAtConstantSpeed) {
    Fixture f;
    f.node->position = {0, 0};
    auto t = f.tweens.Path(f.node, {{300, 0}, {300, 100}}, 1.0);  // 400 units in all
    t->SetEase(Ease::Linear);
    struct Stop {
        double at;
        Vec2 want;
    };
    double now = 0;
    // Distance is shared out over the whole path, 400 units in one second: 200 units at 0.5 s, the
    // corner at 0.75 s, and 360 at 0.9 s, which is 60 up the second leg. Equal time for each leg
    // would reach the corner at 0.5 s already.
    for (Stop s : {Stop{0.5, {200, 0}}, Stop{0.75, {300, 0}}, Stop{0.9, {300, 60}}, Stop{1.0, {300, 100}}}) {
        // The stops are absolute times while Advance takes a span, hence the difference.
        f.w.Advance(s.at - now);
        now = s.at;
        EXPECT_NEAR(f.node->position.x, s.want.x, 0.5) << "at " << s.at;
        EXPECT_NEAR(f.node->position.y, s.want.y, 0.5) << "at " << s.at;
    }
    EXPECT_FALSE(t->IsActive());
}

TEST(Tween, OnCompleteMayStartTheNextTween) {
    Fixture f;
    f.tweens.MoveLocal(f.node, {10, 0}, 0.5)->OnComplete([&] {
        // Adds a tween while the manager is in the middle of stepping the finished one, which its
        // list has to withstand.
        f.tweens.MoveLocal(f.node, {10, 10}, 0.5)->SetEase(Ease::Linear);
    });
    f.w.Advance(0.75);
    EXPECT_EQ(f.node->position.x, 10);
    // 0.25 s into the second tween makes half of 10. One frame moves it by 0.33, more than the
    // tolerance, so no frame may be lost in the handover.
    EXPECT_NEAR(f.node->position.y, 5, 0.2);
    f.w.Advance(0.5);
    EXPECT_EQ(f.node->position, Vec2(10, 10));
}

}  // namespace
