#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "support/TestWorld.h"

using eng::Vec2;
using testing_support::TestWorld;

namespace {

// A 540×960 screen over a 1080×1920 canvas; the board camera shows 10 world units of height.
struct Screen {
    std::shared_ptr<eng::Scene> scene = std::make_shared<eng::Scene>("Game");
    const Vec2 centre{270, 480};
    Screen() { scene->SetScreen({540, 960}); }

    std::shared_ptr<eng::Sprite> Block(const char* name, Vec2 at, int order = 0) {
        auto b = scene->worldRoot->Create<eng::Sprite>(name, eng::Shape::RoundRect, Vec2{1, 1});
        b->SetTag("Block");
        b->position = at;
        b->order = order;
        return b;
    }
};

TEST(HitTest, APopupAboveTheBoardAnswersFirst) {
    Screen s;
    auto boardButton = s.scene->canvas->Create<eng::Button>("btnProp");
    auto popup = s.scene->canvas->Create<eng::Node>("OpenRedPopup4");
    auto get = popup->Create<eng::Button>("btnGet");
    EXPECT_EQ(s.scene->HitTestUI(s.centre), get.get());
    EXPECT_EQ(s.scene->HitTest(s.centre, "Block"), get.get());
    // Off the popup's button but on the board's wider one? Both are 300 units wide: a point
    // beside both hits nothing.
    EXPECT_EQ(s.scene->HitTestUI({s.centre.x + 200, s.centre.y}), nullptr);

    // Drawing order decides, not the order of creation.
    auto back = s.scene->canvas->Create<eng::Button>("late but behind");
    back->order = -1;
    EXPECT_EQ(s.scene->HitTestUI(s.centre), get.get());
    popup->order = -2;
    EXPECT_EQ(s.scene->HitTestUI(s.centre), boardButton.get())
        << "the popup now draws behind the board button";
}

TEST(HitTest, ATransparentFullScreenPanelBlocksTheWorld) {
    Screen s;
    auto block = s.Block("tile", {0, 0});
    EXPECT_EQ(s.scene->HitTest(s.centre, "Block"), block.get());
    auto panel = s.scene->canvas->Create<eng::Node>("mask");
    panel->stretch = true;
    panel->SetRaycastTarget(true);
    panel->color = eng::Color::Clear();
    EXPECT_EQ(s.scene->HitTest(s.centre, "Block"), panel.get());
    EXPECT_EQ(s.scene->HitTest({5, 5}, "Block"), panel.get()) << "full screen: corners too";
    panel->SetActive(false);
    EXPECT_EQ(s.scene->HitTest(s.centre, "Block"), block.get());
}

TEST(HitTest, InactiveAndHiddenNodesAreSkipped) {
    Screen s;
    auto board = s.scene->canvas->Create<eng::Button>("board");
    auto popup = s.scene->canvas->Create<eng::Node>("popup");
    auto inPopup = popup->Create<eng::Button>("btnClose");
    popup->SetActive(false);
    EXPECT_EQ(s.scene->HitTestUI(s.centre), board.get());
    popup->SetActive(true);
    inPopup->visible = false;
    EXPECT_EQ(s.scene->HitTestUI(s.centre), board.get());
    inPopup->visible = true;
    inPopup->SetActive(false);
    EXPECT_EQ(s.scene->HitTestUI(s.centre), board.get());
    board->SetRaycastTarget(false);
    EXPECT_EQ(s.scene->HitTestUI(s.centre), nullptr) << "only raycast targets catch presses";
}

TEST(HitTest, WorldObjectsByTagFrontmostByDrawingOrder) {
    Screen s;
    auto front = s.Block("front", {0.2f, 0}, 2);
    auto behind = s.Block("behind", {0, 0}, 1);  // created later, drawn earlier
    auto decoration = s.scene->worldRoot->Create<eng::Sprite>("glow", eng::Shape::Circle, Vec2{3, 3});
    decoration->order = 5;  // in front of both, but not a block
    EXPECT_EQ(s.scene->HitTest(s.centre, "Block"), front.get());
    EXPECT_EQ(s.scene->HitTest(s.centre, "Glow"), nullptr);
    front->visible = false;
    EXPECT_EQ(s.scene->HitTest(s.centre, "Block"), behind.get());
    behind->SetActive(false);
    EXPECT_EQ(s.scene->HitTest(s.centre, "Block"), nullptr);
    // One world unit is 96 pixels here: a block one unit right of the centre answers there.
    auto right = s.Block("right", {1, 0});
    EXPECT_EQ(s.scene->HitTest({s.centre.x + 96, s.centre.y}, "Block"), right.get());
    EXPECT_EQ(s.scene->HitTest({s.centre.x + 96, s.centre.y + 60}, "Block"), nullptr);
}

// The front-to-back search carries the point down the tree itself: on moved, turned and
// scaled nests of nodes, with children out of order, it must answer what a plain walk in drawing
// order answers (the last node drawn whose bounds hold the point).
TEST(HitTest, NestedTurnedAndScaledNodesAnswerAsThePlainDrawingWalk) {
    Screen s;
    auto group = s.scene->worldRoot->Create<eng::Node>("group");
    group->position = {0.5f, -0.25f};
    group->rotation = 30;
    group->scale = {1.5f, 0.75f};
    group->size = {2, 2};
    group->SetTag("Block");
    auto inner = group->Create<eng::Node>("inner");
    inner->position = {-0.4f, 0.3f};
    inner->rotation = -75;
    inner->scale = {0.5f, 2};
    inner->order = 3;
    inner->size = {1.2f, 1.2f};
    inner->SetTag("Block");
    for (int i = 0; i < 6; ++i) {
        auto parent = i % 2 ? inner : group;
        auto b = parent->Create<eng::Sprite>("b", eng::Shape::RoundRect, Vec2{0.8f, 0.6f});
        b->SetTag(i == 4 ? "Glow" : "Block");
        b->position = {0.3f * float(i) - 0.6f, 0.2f * float(i % 3) - 0.2f};
        b->rotation = 20.f * float(i);
        b->order = (i * 5) % 4 - 1;  // out of creation order, with ties
        b->pivot = {0.25f * float(i % 3), 0.5f};
        if (i == 5) b->SetActive(false);
    }
    int hits = 0;
    for (float x = 100; x <= 440; x += 7) {
        for (float y = 300; y <= 660; y += 7) {
            const Vec2 w = s.scene->camera.ScreenToWorld({x, y});
            eng::Node* walked = nullptr;
            s.scene->worldRoot->ForEachInDrawOrder([&](eng::Node& n) {
                if (n.Tag() == "Block" && n.visible && n.ContainsWorldPoint(w)) walked = &n;
            });
            ASSERT_EQ(s.scene->HitTest({x, y}, "Block"), walked) << "at " << x << "," << y;
            hits += walked != nullptr && walked != group.get();
        }
    }
    EXPECT_GT(hits, 100) << "the points must reach into the nest, not only the empty world";
}

// A press skips a subtree in which nothing could take it (no raycast target in the canvas, no
// node of the tag in the world): what each subtree holds must follow its nodes as they are
// added before their parent is placed, moved, changed, taken out and destroyed.
TEST(HitTest, ASubtreeIsSkippedOnlyWhenNothingInItCanTakeThePress) {
    Screen s;
    // Built off the tree, then placed: a panel holding a box holding a button.
    auto panel = std::make_shared<eng::Node>("panel");
    auto box = panel->Create<eng::Node>("box");
    auto button = box->Create<eng::Button>("btn", Vec2{200, 200});
    s.scene->canvas->AddChild(panel);
    auto other = s.scene->canvas->Create<eng::Node>("other");
    auto cover = other->Create<eng::Sprite>("cover", eng::Shape::Rect, Vec2{300, 300});
    auto tile = s.Block("tile", s.scene->camera.ScreenToWorld(s.centre));
    auto inner = tile->Create<eng::Sprite>("symbol", eng::Shape::Circle, Vec2{0.5f, 0.5f});

    struct Step {
        const char* what;
        std::function<void()> change;
        eng::Node* ui;     // what the canvas answers at the centre
        eng::Node* world;  // what the world answers for "Block"
    } steps[] = {
        {"as built", [] {}, button.get(), tile.get()},
        {"a cover in front made a target", [&] { cover->SetRaycastTarget(true); }, cover.get(), tile.get()},
        {"the cover no target again", [&] { cover->SetRaycastTarget(false); }, button.get(), tile.get()},
        {"button no target", [&] { button->SetRaycastTarget(false); }, nullptr, tile.get()},
        {"button a target again", [&] { button->SetRaycastTarget(true); }, button.get(), tile.get()},
        {"box moved to another parent", [&] { other->AddChild(box); }, button.get(), tile.get()},
        {"tile untagged", [&] { tile->SetTag(""); }, button.get(), nullptr},
        {"its symbol tagged", [&] { inner->SetTag("Block"); }, button.get(), inner.get()},
        {"tag of the same length", [&] { inner->SetTag("Glows"); }, button.get(), nullptr},
        {"tile tagged again", [&] { tile->SetTag("Block"); }, button.get(), tile.get()},
        {"box taken out", [&] { box->RemoveFromParent(); }, nullptr, tile.get()},
        {"box back in the panel", [&] { panel->AddChild(box); }, button.get(), tile.get()},
        {"panel destroyed", [&] { panel->Destroy(); }, nullptr, tile.get()},
        {"tile destroyed", [&] { tile->Destroy(); }, nullptr, nullptr},
    };
    for (auto& step : steps) {
        step.change();
        EXPECT_EQ(s.scene->HitTestUI(s.centre), step.ui) << step.what;
        EXPECT_EQ(s.scene->HitTestWorld(s.centre, "Block"), step.world) << step.what;
    }
}

TEST(HitTest, APressAndReleaseOnAButtonClicksItOnce) {
    TestWorld w;
    auto scene = std::make_shared<eng::Scene>("Game");
    w.E().SetScene(scene);
    w.E().ApplyPendingChanges();
    auto button = scene->canvas->Create<eng::Button>("btnGet");
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Vec2 centre{270, 480};

    w.E().input.PointerDown(centre);
    w.E().input.PointerUp(centre);  // both in one frame: the release lands in the next frame
    w.E().Step(1.0 / 60);
    EXPECT_EQ(clicks, 0);
    w.E().Step(1.0 / 60);
    EXPECT_EQ(clicks, 1);

    w.E().input.PointerDown(centre);
    w.E().Step(1.0 / 60);
    w.E().input.PointerUp({10, 10});  // released elsewhere
    w.E().Step(1.0 / 60);
    EXPECT_EQ(clicks, 1);

    button->interactable = false;
    w.E().input.PointerDown(centre);
    w.E().Step(1.0 / 60);
    w.E().input.PointerUp(centre);
    w.E().Step(1.0 / 60);
    EXPECT_EQ(clicks, 1);
}

TEST(Camera, ConversionsRoundTrip) {
    eng::Camera cam;
    cam.position = {1, 2};
    cam.orthographicSize = 5;
    cam.screen = {540, 960};
    Vec2 centre = cam.WorldToScreen({1, 2});
    EXPECT_FLOAT_EQ(centre.x, 270);
    EXPECT_FLOAT_EQ(centre.y, 480);
    Vec2 topLeft = cam.ScreenToWorld({0, 0});
    EXPECT_FLOAT_EQ(topLeft.x, 1 - 5 * 540.f / 960.f);
    EXPECT_FLOAT_EQ(topLeft.y, 7);
    for (Vec2 p : {Vec2{0, 0}, Vec2{-3.5f, 4}, Vec2{2.25f, -1}}) {
        Vec2 back = cam.ScreenToWorld(cam.WorldToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-5);
        EXPECT_NEAR(back.y, p.y, 1e-5);
        Vec2 v = cam.WorldToViewport(p);
        Vec2 again = cam.ViewportToWorld(v);
        EXPECT_NEAR(again.x, p.x, 1e-5);
    }
    EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 96);

    eng::Canvas canvas;
    canvas.SetScreen({540, 960});
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    EXPECT_EQ(canvas.size, Vec2(1080, 1920));
    EXPECT_EQ(canvas.ScreenToCanvas({540, 0}), Vec2(540, 960));
    EXPECT_EQ(canvas.CanvasToScreen({-540, -960}), Vec2(0, 960));
    canvas.SetScreen({720, 1600});  // a taller phone: same width in canvas units, more height
    EXPECT_FLOAT_EQ(canvas.size.x, 1080);
    EXPECT_FLOAT_EQ(canvas.size.y, 2400);
}

}  // namespace
