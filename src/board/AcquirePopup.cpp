/*
 * Gives the player a number of one prop and shows it in a dialog with a confirm button. The grant
 * is made in SetBooster, while the dialog is being set up, so confirming adds nothing more: it
 * closes the dialog, then has the level's PropBar refresh its counts and play the move for that
 * prop.
 */
#include "board/AcquirePopup.h"

#include "board/GameScene.h"
#include "board/PropBar.h"
#include "engine/Resources.h"
#include "ui/PopupArgs.h"
#include "ui/PopupKit.h"
#include "util/Format.h"

REDTILE_PREFAB("Popups/AcquirePopup", board::AcquirePopup);

REDTILE_POPUP_ARGS("Popups/AcquirePopup", board::AcquirePopup,
                   R"("type": Boom, Color or Reset; "num": how many it grants (1))",
                   [](const ui::PopupArgs& a) {
                       auto type = board::PropArg(a);
                       int num = a.Int("num", 1);
                       return [type, num](board::AcquirePopup& p) { p.SetBooster(type, num); };
                   });

namespace board {

AcquirePopup::AcquirePopup() {
    name = "AcquirePopup";
    ui::AddDialogFrame(*this, {800, 720}, "恭喜获得");
    imgProp = Create<eng::Sprite>("imgProp", eng::Shape::Circle, eng::Vec2{200, 200}, Info(type).color);
    imgProp->position = {0, 110};
    txtName = ui::AddLabel(*this, "txtName", "", {0, -40}, 48, {600, 70});
    txtNum = ui::AddLabel(*this, "txtNum", "", {0, -120}, 56, {400, 80}, eng::Color::Hex(0xf04a3c));
    txtNum->bold = true;
    btnOk = ui::AddButton(*this, "btnOk", "确定", {0, -250}, {360, 120});
}

void AcquirePopup::Start() {
    ui::Popup::Start();
    btnOk->onClick.Add([this] { OnConfirm(); });
}

// Each call adds num to the player's count, so it must run once per grant. With Color and 1 it
// shows "X1" and that prop's name, then adds one.
void AcquirePopup::SetBooster(PropType t, int num) {
    type = t;
    txtNum->text = util::Format("X{0}", num);
    txtName->text = Info(t).name;
    imgProp->color = eng::Color::White();
    imgProp->picture = Info(t).picture;
    AddProp(t, num);
}

void AcquirePopup::OnConfirm() {
    if (closed_) return;
    closed_ = true;
    // Scene and prop are copied out before Close, so nothing after it reads the dialog's fields.
    // Outside a GameScene the cast gives null and the grant stands without a move.
    auto* scene = dynamic_cast<GameScene*>(parentScene);
    const PropType granted = type;
    Close();
    if (!scene) return;
    if (auto* bar = PropBar::Of(*scene)) {
        bar->UpdateProp();
        switch (granted) {
            case PropType::Boom:
                bar->MoveToBoom();
                break;
            case PropType::Color:
                bar->MoveToColor();
                break;
            case PropType::Reset:
                bar->MoveToReset();
                break;
        }
    }
}

}  // namespace board
