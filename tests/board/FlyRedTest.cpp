// The coin icons that fly to the HUD's counters: each start operation grows the icon in 0.5 s,
// waits 0.5 s, flies 1 s to its counter (or a given point) and then hides back at its start;
// the piggy-bank and point flights pull back before they go.
#include <gtest/gtest.h>

#include <functional>

#include "board/FlyRed.h"
#include "support/TestWorld.h"

namespace {

using board::FlyRed;

TEST(FlyRed, EachStartOperationFliesToItsTargetAndComesBackHidden) {
    struct Case {
        const char* what;
        std::function<void(FlyRed&)> start;
        eng::Vec2 to;
        bool pullsBack;
    } cases[] = {
        {"the red-envelope balance", [](FlyRed& i) { i.StartAnimation(true); }, {300, 800}, false},
        {"the level's end", [](FlyRed& i) { i.StartAnimation(false); }, {-300, 600}, false},
        {"the piggy bank", [](FlyRed& i) { i.StartPigAnimation(); }, {400, -700}, true},
        {"a given point", [](FlyRed& i) { i.StartPos(-200, 500); }, {-200, 500}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TestWorld w;
        auto& targets = FlyRed::SharedTargets();
        targets = {{-300, 600}, {400, -700}, {300, 800}};
        auto root = std::make_shared<eng::Node>("root");
        auto icon = root->Add(std::make_shared<FlyRed>());
        icon->position = {0, 0};
        icon->SetActive(false);
        icon->SetActive(true);  // shown: remembers where it starts
        c.start(*icon);
        EXPECT_EQ(icon->scale.x, 0);
        w.Advance(0.5);
        EXPECT_NEAR(icon->scale.x, 1, 0.02);
        EXPECT_NEAR(icon->position.x, 0, 1) << "it waits before flying";
        w.Advance(0.2);
        const float towards = (icon->position.x * c.to.x + icon->position.y * c.to.y);
        if (c.pullsBack)
            EXPECT_LT(towards, 0) << "first away from the target";
        else
            EXPECT_GT(towards, 0);
        w.Advance(0.78);  // nearly there (an ease that pulls back arrives fastest at the end)
        EXPECT_LT((icon->position - c.to).Length(), 0.1f * c.to.Length());
        w.Advance(0.05);
        EXPECT_TRUE(icon->Landed());
        EXPECT_FALSE(icon->image->ActiveSelf());
        EXPECT_EQ(icon->position.x, 0);
        EXPECT_EQ(icon->position.y, 0);
    }
}

}  // namespace
