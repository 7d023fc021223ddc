/*
 * Offers one prop in return for a rewarded video. Open fills the dialog for a prop type, and the
 * first press then ends it: OnVideo closes it and leaves the rest to a sequence of the scene,
 * while OnClose closes it with no grant. Both test and set done_, so only one of them takes
 * effect, and both hide the message ad that Start shows.
 */
#include "board/AcquirePropPopup.h"

#include "board/AcquirePopup.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "ui/BaseScene.h"
#include "ui/PopupArgs.h"
#include "ui/PopupKit.h"

REDTILE_PREFAB("Popups/AcquirePropPopup", board::AcquirePropPopup);

REDTILE_POPUP_ARGS("Popups/AcquirePropPopup", board::AcquirePropPopup, R"("type": Boom, Color or Reset)",
                   [](const ui::PopupArgs& a) {
                       auto type = board::PropArg(a);
                       return [type](board::AcquirePropPopup& p) { p.Open(type); };
                   });

namespace board {

AcquirePropPopup::AcquirePropPopup() {
    name = "AcquirePropPopup";
    ui::AddDialogFrame(*this, {860, 820}, "获得道具");
    imgProp = Create<eng::Sprite>("imgProp", eng::Shape::Circle, eng::Vec2{200, 200}, Info(type).color);
    imgProp->position = {0, 150};
    txtName = ui::AddLabel(*this, "txtName", "", {0, 0}, 52, {700, 70});
    txtName->bold = true;
    txtDesc = ui::AddLabel(*this, "txtDesc", "", {0, -100}, 38, {720, 110});
    btnVideo =
        ui::AddButton(*this, "btnVideo", "看视频免费领取", {0, -270}, {480, 130}, eng::Color::Hex(0x2fb24c));
    btnClose = ui::AddButton(*this, "btnClose", "×", {370, 350}, {90, 90}, eng::Color::Hex(0x8a8a9a));
}

void AcquirePropPopup::Start() {
    ui::Popup::Start();
    btnVideo->onClick.Add([this] { OnVideo(); });
    btnClose->onClick.Add([this] { OnClose(); });
    host::AdControl::Instance().ShowMessageAd("dj_msg");
}

// Grants nothing itself; the type stored here is what OnVideo later reads to pick the video's
// placement and the prop to grant.
void AcquirePropPopup::Open(PropType t) {
    type = t;
    const auto& info = Info(t);
    txtName->text = info.name;
    txtDesc->text = info.description;
    imgProp->color = eng::Color::White();
    imgProp->picture = info.picture;
}

namespace {
// A sequence of the scene: leaving it before the video answers grants nothing.
eng::Task GrantAfterVideo(ui::BaseScene& scene, PropType granted) {
    host::RewardedVideo video(Info(granted).placement);
    // Any result other than completed ends the sequence here, with no grant dialog and so no prop.
    if (co_await video != host::VideoResult::completed) co_return;
    scene.OpenPopup<AcquirePopup>("Popups/AcquirePopup",
                                  [granted](auto& grant) { grant.SetBooster(granted, 1); });
}
}  // namespace

void AcquirePropPopup::OnVideo() {
    if (done_) return;
    done_ = true;
    // Scene and type are copied while the dialog is still open, because the sequence runs on after
    // it has closed. That is also why the scene, not the dialog, starts the sequence.
    auto* scene = parentScene;
    const PropType granted = type;
    // The offer leaves the stack before the video, whose grant may open at once off the device.
    Close();
    host::AdControl::Instance().HideMessageAd();
    if (scene) scene->StartSequence(GrantAfterVideo(*scene, granted), "prop video");
}

void AcquirePropPopup::OnClose() {
    if (done_) return;
    done_ = true;
    Close();
    host::AdControl::Instance().HideMessageAd();
}

}  // namespace board
