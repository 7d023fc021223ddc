/*
 * Moves a clickable envelope bubble around a rectangle and runs the claim when it is tapped. Begin
 * must come first: it fills the bounds and the starting edge that Next and GetPos read. From there
 * Next chains itself, its tween calling it again on completion, while Wave starts one endless
 * loop. Both kill the tween held in `tween` before replacing it, so two movements never compete. A
 * tap starts Claim as a separate sequence that changes only visibility and leaves the movement
 * alone.
 */
#include "features/BubbleRed.h"

#include <cmath>

#include "core/World.h"
#include "economy/OpenRedPopup4.h"
#include "economy/RedTwoPopup.h"
#include "engine/Engine.h"
#include "features/LevelPickups.h"
#include "host/UmengDisMgr.h"
#include "ui/BaseScene.h"
#include "ui/Pictures.h"
#include "ui/PuzzleMatchManager.h"

namespace features {
namespace {
using core::Eng;
constexpr float kSize = 120;
}  // namespace

BubbleRed::BubbleRed() : eng::Button("BubbleRed", {kSize, kSize}, eng::Color::White()) {
    shape = eng::Shape::Image;
    picture = ui::pictures::kBubbleEnvelope;
}

void BubbleRed::Begin() {
    // A whole bubble size is kept free at each side: an area 600 wide with the default 120 gives
    // 300 - 120, so x runs from -180 to 180. The area has to be more than twice the bubble's size
    // both ways, or the lower bound passes the upper.
    const float hw = areaTarget.w / 2 - size.x, hh = areaTarget.h / 2 - size.y;
    points = {-hw, hw, -hh, hh};
    lastPointIndx = Eng().random.Range(0, 4);
    if (isMoveing)
        Next();
    else
        Wave();
}

void BubbleRed::Next() {
    // Any edge but the last one: a draw from the other three.
    int index = Eng().random.Range(0, 3);
    // Steps over the last edge: after edge 1, draws of 0, 1 and 2 become 0, 2 and 3.
    if (index >= lastPointIndx) ++index;
    lastPointIndx = index;
    const eng::Vec2 to = GetPos(index);
    const float distance = (to - position).Length();
    if (tween) tween->Kill();
    auto self = std::static_pointer_cast<BubbleRed>(shared_from_this());
    // The bubble holds the tween and the tween holds the callback, so a strong pointer captured
    // there would keep the bubble alive in a cycle.
    std::weak_ptr<BubbleRed> weak = self;
    // 300 units at speed 150 take 2 s; a speed of zero or less gives duration 0 instead of a
    // division.
    tween = Eng().tweens.MoveLocal(self, to, speed > 0 ? distance / speed : 0);
    tween->SetEase(eng::Ease::Linear).SetTickRate(kPickupTicksPerSecond).OnComplete([weak] {
        if (auto b = weak.lock(); b && !b->IsDestroyed()) b->Next();
    });
}

void BubbleRed::Wave() {
    if (tween) tween->Kill();
    auto self = std::static_pointer_cast<BubbleRed>(shared_from_this());
    const eng::Vec2 here = WorldPosition();
    // The path is in world space, unlike Next's local move, so the 30 units up are added in the
    // parent's space and then converted.
    const eng::Vec2 up =
        Parent() ? Parent()->TransformPoint(position + eng::Vec2{0, 30}) : here + eng::Vec2{0, 30};
    // Here speed sets the duration, not the rate: 150 gives 2.25, and a larger value bobs more
    // slowly.
    tween = Eng().tweens.Path(self, {up, here}, speed * 1.5 / 100);
    tween->SetEase(eng::Ease::Linear).SetLoops(-1, eng::LoopType::Restart).SetTickRate(kPickupTicksPerSecond);
}

eng::Vec2 BubbleRed::GetPos(int index) {
    auto& random = Eng().random;
    // The bounds are cut to whole numbers for the draw.
    const auto whole = [](float v) { return static_cast<int>(v); };
    const eng::Vec2 centre{areaTarget.x + areaTarget.w / 2, areaTarget.y + areaTarget.h / 2};
    eng::Vec2 p;
    // Edges 0 and 1 fix x and draw y; edges 2 and 3 fix y and draw x. The cut is towards zero, so
    // a bound of -180.5 becomes -180 and stays inside.
    if (index < 2)
        p = {points[index], float(random.Range(whole(points[2]), whole(points[3])))};
    else
        p = {float(random.Range(whole(points[0]), whole(points[1]))), points[index]};
    return centre + p;
}

void BubbleRed::OnClick() {
    eng::Button::OnClick();
    auto* scene = ui::PuzzleMatchManager::instance().scene();
    // Claim hides the bubble while it runs, so this test also keeps a second claim from starting
    // over the first.
    if (!scene || !visible) return;
    StartSequence(Claim(*scene), "bubble pickup");
}

// One sequence of the bubble: the envelope, its result, and the bubble back 3 s later.
eng::Task BubbleRed::Claim(ui::BaseScene& scene) {
    host::UmengDisMgr::Instance().CountOnNumber("bubble_hb_show");
    auto envelope = scene.OpenPopup<economy::OpenRedPopup4>("Popups/OpenRedPopup4", [](auto& red) {
        red.OnOpen(economy::RedType::paopao, "bubble_hb_video", 0);
    });
    // Without an envelope the sequence ends before the bubble is hidden, since nothing later would
    // show it again.
    if (!envelope) co_return;
    visible = false;
    co_await envelope->Closed();
    // Both branches report the closed claim: an opened envelope through the result dialog's
    // callback, an unopened one directly.
    if (envelope->Opened()) {
        scene.OpenPopup<economy::RedTwoPopup>("Popups/RedTwoPopup", [](auto& two) {
            host::UmengDisMgr::Instance().CountOnNumber("bubble_hb_get");
            two.OnOpen("", "", [] { PickupClaimClosed("bubble_hb_half"); });
        });
    } else {
        PickupClaimClosed("bubble_hb_half");
    }
    co_await eng::Wait(kReturnSeconds);
    visible = true;
}

void BubbleRed::OnDestroyed() {
    if (tween) tween->Kill();
    eng::Button::OnDestroyed();
}

}  // namespace features
