#include "features/FlyBox.h"

#include "core/World.h"
#include "economy/OpenRedPopup4.h"
#include "economy/RedTwoPopup.h"
#include "economy/RedWithdrawData.h"
#include "engine/Engine.h"
#include "features/LevelPickups.h"
#include "host/UmengDisMgr.h"
#include "platform/Database.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/Pictures.h"
#include "ui/PuzzleMatchManager.h"

namespace features {
namespace {
using core::Eng;
}  // namespace

FlyBox::FlyBox(eng::Vec2 start) : eng::Node("FlyBox"), starPos(start) {
    position = start;
    size = {110, 110};
    btnClick = Create<eng::Button>("btnClick", size, eng::Color::White());
    btnClick->shape = eng::Shape::Image;
    btnClick->picture = ui::pictures::kFlyingBox;
    btnClick->onClick.Add([this] { OnClick(); });
}

std::vector<eng::Vec2> FlyBox::FlightPath(eng::Vec2 start, float screenWidth, float inv, int fluctuate) {
    std::vector<eng::Vec2> path;
    if (fluctuate <= 0) return path;
    const float step = (start.x + screenWidth + kPastTheEdge) / fluctuate;
    for (int i = 0; i < fluctuate; ++i)
        path.push_back({start.x - step * (i + 1), start.y + (i % 2 == 0 ? inv : -inv)});
    return path;
}

void FlyBox::StartFly() {
    StopFly();
    position = starPos;
    // Canvas units stand for the screen's pixels: the flight crosses the same share of any screen.
    const float width = Parent() ? Parent()->EffectiveSize().x : 1080.f;
    std::vector<eng::Vec2> world;
    for (auto p : FlightPath(starPos, width, inv, fluctuate))
        world.push_back(Parent() ? Parent()->TransformPoint(p) : p);
    auto self = shared_from_this();
    tween = Eng().tweens.Path(self, std::move(world), kPassSeconds);
    tween->SetEase(eng::Ease::Linear).SetLoops(-1, eng::LoopType::Yoyo).SetTickRate(kPickupTicksPerSecond);
}

void FlyBox::StopFly() {
    if (tween) tween->Kill();
    tween.reset();
}

void FlyBox::OnEnable() {
    StartFly();
}

void FlyBox::OnDisable() {
    StopFly();
}

void FlyBox::OnClick() {
    auto* scene = ui::PuzzleMatchManager::instance().scene();
    if (!scene || !ActiveInHierarchy()) return;
    StartSequence(Claim(*scene), "box pickup");
}

// One sequence of the box (it runs while the box is hidden): the envelope, its result, and the
// box back 10 s later.
eng::Task FlyBox::Claim(ui::BaseScene& scene) {
    host::UmengDisMgr::Instance().CountOnNumber("box_hb_show");
    const int reward = economy::RedWithdrawData::Instance().GetVideoReward();
    auto envelope = scene.OpenPopup<economy::OpenRedPopup4>("Popups/OpenRedPopup4", [reward](auto& red) {
        red.OnOpen(economy::RedType::box, "box_hb_video", reward);
    });
    if (!envelope) co_return;
    SetActive(false);
    co_await envelope->Closed();
    if (envelope->Opened()) {
        host::UmengDisMgr::Instance().CountOnNumber("box_hb_get");
        scene.OpenPopup<economy::RedTwoPopup>("Popups/RedTwoPopup", [](auto& two) {
            // The day's count of boxes (a task reads it) and the box's coins land together: a
            // game killed between them would count a box it never paid.
            platform::Database::WriteGroup paid(core::World::Current().Db());
            auto& info = player::MyGameInfo::instance();
            info.SetTodayDanglingBox(info.TodayDanglingBox() + 1);
            two.OnOpen("", "", [] { PickupClaimClosed("box_hb_half"); });
        });
    } else {
        PickupClaimClosed("box_hb_half");
    }
    co_await eng::Wait(kReturnSeconds);
    SetActive(true);
}

}  // namespace features
