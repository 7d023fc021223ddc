/*
 * Builds the quit confirmation in the constructor and wires its buttons in Start, which finds them
 * again by name, so the names must match in both places.
 */
#include "ui/ExitPopup.h"

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "ui/PopupKit.h"

namespace ui {

REDTILE_PREFAB("Popups/ExitPopup", ExitPopup);

ExitPopup::ExitPopup() {
    AddDialogFrame(*this, {860, 600}, "退出游戏");
    AddLabel(*this, "txtContent", "确定要退出游戏吗？", {0, 40}, 46, {760, 140});
    AddButton(*this, "btnCancel", "取消", {-200, -180}, {320, 120}, eng::Color::Hex(0x8a8a9a));
    AddButton(*this, "btnOk", "确定", {200, -180});
}

void ExitPopup::Start() {
    FindAs<eng::Button>("btnOk")->onClick.Add([this] {
        // Both buttons close the popup; only this one also quits.
        core::World::Current().Engine().Quit();
        Close();
    });
    FindAs<eng::Button>("btnCancel")->onClick.Add([this] { Close(); });
    Popup::Start();
}

}  // namespace ui
