// The versus mode's self-driven effects, frame by frame: what each does with its defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "modes/Lasering.h"
#include "modes/Missile3D.h"
#include "modes/Misslie2D.h"
#include "support/TestWorld.h"

using modes::Lasering;
using modes::Missile3D;
using modes::Misslie2D;

namespace {

// One step of 1/60 s, so a frame count divided by 60 is the simulated time in seconds.
constexpr double kFrame = 1.0 / 60.0;

// Calls Update on the node itself rather than through a parent's tree, so a node without a parent
// can be driven too.
template <class T>
void Frames(T& node, int n) {
    for (int i = 0; i < n; ++i) node.Update(kFrame);
}

// Degrees between the missile's facing and the way to the target.
float OffCourse(const Missile3D& m, eng::Vec2 target) {
    // The target must not sit exactly on the missile, because the division by the distance below
    // would then be by zero.
    const eng::Vec2 to = target - m.position, f = m.Facing();
    const float cos = (to.x * f.x + to.y * f.y) / to.Length();
    // Rounding can push the cosine slightly past 1, where acos gives NaN; the clamp prevents that.
    return std::acos(std::clamp(cos, -1.f, 1.f)) * 180 / 3.14159265f;
}

}  // namespace

TEST(Effects, AFlatMissileTurnsToItsTargetSpeedsUpToItsCapAndEndsWithItsLifetime) {
    testing_support::TestWorld world;
    auto target = std::make_shared<eng::Node>();
    // Out of reach: even 6 s at the top speed of 500 covers only 3000 units, so only the lifetime
    // can end this flight.
    target->position = {10000, 0};
    auto m = std::make_shared<Misslie2D>();
    m->target = target;
    Frames(*m, 60);
    EXPECT_NEAR(m->rotation, -90, 0.01) << "facing the target (local up turned to +x)";
    EXPECT_NEAR(m->speed, 100, 0.5) << "AddSpeed a second";
    EXPECT_NEAR(m->position.y, 0, 0.01);
    EXPECT_GT(m->position.x, 40);
    // 60 + 270 = 330 frames; at 100 a second the speed would be 550 by now without the cap.
    Frames(*m, 60 * 4 + 30);  // 5.5 s
    EXPECT_FLOAT_EQ(m->speed, 500) << "never past MaxSpeed";
    EXPECT_FALSE(m->exploded);
    int explosions = 0;
    m->onExplode.Add([&] { ++explosions; });
    // Frame 361 is about 6.02 s, one frame past the limit, so rounding in the summed time cannot
    // decide the result.
    Frames(*m, 31);
    EXPECT_TRUE(m->exploded) << "past its 6 s";
    const eng::Vec2 stopped = m->position;
    Frames(*m, 10);
    EXPECT_EQ(m->position, stopped) << "an exploded missile no longer flies";
    EXPECT_EQ(explosions, 1);
    m->ReInit();
    EXPECT_FALSE(m->exploded);
    EXPECT_EQ(m->runTime, 0);
}

TEST(Effects, AHomingMissileClimbsFirstThenTurnsOntoItsTargetAndGoesThreeSecondsAfterExploding) {
    testing_support::TestWorld world;
    auto parent = std::make_shared<eng::Node>();
    auto target = parent->Create<eng::Node>();
    target->position = {80, 0};
    auto m = parent->Create<Missile3D>();
    m->rotation = -90;  // launched facing the target
    m->target = target;
    Frames(*m, 27);  // 0.45 s: still climbing
    EXPECT_GT(m->rotation, -90) << "it turns towards straight up during the acceleration period";
    EXPECT_NEAR(m->velocity, 0.45f * 12.8f, 0.05);
    const float offBefore = OffCourse(*m, target->position);
    Frames(*m, 60);
    EXPECT_LT(OffCourse(*m, target->position), offBefore) << "then it turns towards the target";
    // 207 frames in all, 3.45 s: uncapped, 12.8 a second would give about 44.
    Frames(*m, 60 * 2);
    EXPECT_FLOAT_EQ(m->velocity, 30) << "never past MaximumVelocity";
    ASSERT_FALSE(m->exploded);
    // It reaches the target (80 units away) well within its 8 s.
    for (int i = 0; i < 60 * 5 && !m->exploded; ++i) m->Update(kFrame);
    ASSERT_TRUE(m->exploded);
    EXPECT_FALSE(m->RaycastTarget());
    // 178 frames are about 2.97 s after the explosion, and the three below make 181, about 3.02 s,
    // so the pair brackets the 3 s delay.
    Frames(*m, 60 * 3 - 2);
    EXPECT_FALSE(m->IsDestroyed());
    Frames(*m, 3);
    EXPECT_TRUE(m->IsDestroyed()) << "destroyed 3 s after the explosion";
}

TEST(Effects, AMissileWithoutATargetExplodesAtTheEndOfItsLifetime) {
    testing_support::TestWorld world;
    auto m = std::make_shared<Missile3D>();
    // 479 frames stop just short of 8 s; two more pass it.
    Frames(*m, 60 * 8 - 1);
    EXPECT_FALSE(m->exploded);
    Frames(*m, 2);
    EXPECT_TRUE(m->exploded);
}

TEST(Effects, ALaserBeamsTextureScrollsEveryFrameWhileEnabled) {
    testing_support::TestWorld world;
    auto parent = std::make_shared<eng::Node>();
    auto beam = parent->Create<Lasering>();
    // Driven through the parent, unlike the missiles, because the disabled case below depends on
    // how the tree treats an inactive child.
    parent->UpdateTree(kFrame);
    parent->UpdateTree(kFrame);
    EXPECT_NEAR(beam->offsetX, -0.06f, 1e-5);
    beam->SetActive(false);
    parent->UpdateTree(kFrame);
    EXPECT_NEAR(beam->offsetX, -0.06f, 1e-5) << "a disabled beam stands still";
}
