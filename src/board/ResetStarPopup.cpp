/*
 * Builds the reshuffle dialog's nodes in the constructor, then wires the buttons and starts the
 * light's turn in Start. Both buttons end in Close, and they share done_, so the first press
 * decides the outcome and later ones do nothing. The reset path reaches the board through
 * parentScene.
 */
#include "board/ResetStarPopup.h"

#include "board/GameScene.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "host/UmengDisMgr.h"
#include "player/MyGameInfo.h"
#include "ui/PopupKit.h"

REDTILE_PREFAB("Popups/ResetStarPopup", board::ResetStarPopup);

namespace board {

ResetStarPopup::ResetStarPopup() {
    name = "ResetStarPopup";
    ui::AddDialogFrame(*this, {860, 860}, "重置星星");
    light =
        Create<eng::Sprite>("light", eng::Shape::Star, eng::Vec2{360, 360}, eng::Color::Hex(0xffe08a, 0.6f));
    light->position = {0, 130};
    auto icon = Create<eng::Sprite>("imgReset", eng::Shape::Circle, eng::Vec2{200, 200}, eng::Color::White());
    icon->picture = Info(PropType::Reset).picture;
    icon->position = {0, 130};
    ui::AddLabel(*this, "txtDesc", "星星不多了，重置一次位置试试吧！", {0, -120}, 40, {760, 110});
    btnReset = ui::AddButton(*this, "btnReset", "立即重置", {0, -290}, {420, 130}, eng::Color::Hex(0x2fb24c));
    btnClose = ui::AddButton(*this, "btnClose", "×", {370, 370}, {90, 90}, eng::Color::Hex(0x8a8a9a));
}

void ResetStarPopup::Start() {
    ui::Popup::Start();
    btnReset->onClick.Add([this] { OnReset(); });
    btnClose->onClick.Add([this] { OnClose(); });
    // A slow endless turn: a full circle every 6 s.
    auto& tweens = core::World::Current().Engine().tweens;
    // Each loop turns the light by exactly 360 degrees, so it ends on the angle it began with and
    // the restart does not show.
    tweens.Rotate(light, light->rotation - 360, 6.0)->SetEase(eng::Ease::Linear).SetLoops(-1).SetVisualOnly();
    host::UmengDisMgr::Instance().CountOnPeoples("reset_touch", player::MyGameInfo::instance().levelAndTurn);
}

void ResetStarPopup::OnReset() {
    // Without this check, a second press would call OnResetProp again.
    if (done_) return;
    done_ = true;
    // The cast gives null when the parent is absent or another kind of scene; the dialog then
    // closes without touching a board.
    auto* scene = dynamic_cast<GameScene*>(parentScene);
    if (scene) scene->OnResetProp();
    Close();
    host::UmengDisMgr::Instance().CountOnPeoples("reset_use");
}

void ResetStarPopup::OnClose() {
    if (done_) return;
    done_ = true;
    Close();
}

}  // namespace board
