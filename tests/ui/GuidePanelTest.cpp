/*
 * Checks which presses get through the guide panel's dark layer, and what the panel reports about
 * its spotlight and caption. The fixture puts two counting buttons below the panel, so a press
 * that passes raises a counter and a caught one leaves both alone. Each test then drives the panel
 * directly and reads the result from the counters and GuideReport().
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "support/SceneWorld.h"
#include "ui/BaseScene.h"
#include "ui/GuideView.h"
#include "ui/UIGuidePanel.h"

namespace {
struct GuideFixture : testing_support::SceneWorld {
    std::shared_ptr<eng::Button> shown, other;
    int shownPresses = 0, otherPresses = 0;
    ui::UIGuidePanel* panel = nullptr;

    GuideFixture() {
        shown = scene->canvas->Create<eng::Button>("shown", eng::Vec2{200, 120});
        shown->position = {-300, -600};
        shown->onClick.Add([this] { ++shownPresses; });
        other = scene->canvas->Create<eng::Button>("other", eng::Vec2{200, 120});
        other->position = {300, -600};
        other->onClick.Add([this] { ++otherPresses; });
        // The callback receives the base type. The cast leaves panel null if another kind of popup
        // was opened, which the first test asserts against.
        scene->OpenGuide("Popups/UIGuidePanel",
                         [this](ui::Popup& p) { panel = dynamic_cast<ui::UIGuidePanel*>(&p); });
    }
};
}  // namespace

TEST(GuidePanel, SpotlightPassesPressesOnlyInsideItsHole) {
    GuideFixture f;
    ASSERT_NE(f.panel, nullptr);
    // Opened with no target: the dark layer is whole and catches every press.
    f.Press(f.shown->position);
    f.Press(f.other->position);
    EXPECT_EQ(f.shownPresses + f.otherPresses, 0);

    f.panel->ShowGuideView(ui::GuideView::RectOf(*f.shown));
    // Runs a little past the shrink time, so the hole has settled to the target's size before
    // presses are tried at its edges.
    f.w.Advance(ui::GuideView::kShrinkSeconds + 0.1);
    EXPECT_TRUE(
        ui::GuideView::IsSpotlight(f.scene->HitTestUI(f.scene->canvas->CanvasToScreen(f.other->position))));
    f.Press(f.shown->position);
    // The 200 by 120 button reaches 100 and 60 units from its centre: (95, 55) is inside, while
    // (0, 75) on the next line is outside.
    f.Press(f.shown->position + eng::Vec2{95, 55});  // just inside the hole's corner
    f.Press(f.shown->position + eng::Vec2{0, 75});   // just above the hole
    f.Press(f.other->position);
    // The centre and the corner press went through; the one above the hole did not.
    EXPECT_EQ(f.shownPresses, 2);
    EXPECT_EQ(f.otherPresses, 0);
    auto report = f.panel->GuideReport();
    EXPECT_FLOAT_EQ(report.spotlight.w, 200);
    EXPECT_FLOAT_EQ(report.spotlight.h, 120);

    // While the hole still closes in it is wider than the target, never narrower.
    f.panel->ShowGuideView(ui::GuideView::RectOf(*f.other));
    // Too short for the hole to finish closing, so its width is read part-way.
    f.w.Advance(0.1);
    EXPECT_GT(f.panel->guideView->Hole().w, 200);

    f.panel->CloseGuideView();
    f.Press(f.shown->position);
    f.Press(f.other->position);
    // Two presses from before plus this one: with the spotlight closed, both buttons can be
    // reached again.
    EXPECT_EQ(f.shownPresses, 3);
    EXPECT_EQ(f.otherPresses, 1);
    EXPECT_TRUE(f.panel->GuideReport().spotlight.w == 0) << "a closed spotlight reports no hole";
}

TEST(GuidePanel, ContinueButtonRunsTheLatestStepAndCaptionStaysOnScreen) {
    GuideFixture f;
    int first = 0, second = 0;
    f.panel->SetText("赚取的金钱在这里提现哦！");
    f.panel->ShowHint({0, -5000});  // far below the screen: kept on it
    f.panel->ShowGoOn([&] { ++first; });
    f.panel->ShowGoOn([&] { ++second; });
    const auto bubble = ui::GuideView::RectOf(*f.panel->hintObj);
    const auto screen = f.scene->canvas->EffectiveSize();
    // Canvas y runs upwards from the centre and a rect's y is its lower edge, so the bottom of the
    // screen is at minus half its height.
    EXPECT_GE(bubble.y, -screen.y / 2);
    EXPECT_EQ(f.panel->GuideReport().caption, "赚取的金钱在这里提现哦！");
    f.Press(f.panel->clickGoOn->WorldPosition());
    EXPECT_EQ(first, 0);
    // The second ShowGoOn replaced the first action instead of adding to it, so one press runs one
    // step.
    EXPECT_EQ(second, 1);
    f.panel->HideGoOn();
    f.panel->HideHint();
    EXPECT_EQ(f.panel->GuideReport().caption, "");
}
