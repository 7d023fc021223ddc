/*
 * Shows a small offer dialog and, on its single button, replaces itself with the ladder dialog.
 * The constructor builds the fixed content; Start wires the press.
 */
#include "economy/NewManEnterUI.h"

#include "economy/ClaimDialogParts.h"
#include "economy/WalletParts.h"
#include "engine/Resources.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"

namespace economy {

NewManEnterUI::NewManEnterUI() {
    size = {760, 620};
    auto bg = AddPanel(*this, "bg", {0, 0}, size, ui::palette::kEnvelopeRed);
    bg->cornerRadius = 0.08f;
    AddLabel(*this, "txtTitle", "新人专享", {0, 200}, 64, ui::palette::kGold, 700)->bold = true;
    AddLabel(*this, "txtInfo", "七天任务，领取现金奖励", {0, 70}, 40, eng::Color::White(), 700);
    btnGo_ = AddButton(*this, "btnGo", "去看看", {0, -150}, {400, 130}, kWalletOrange);
}

void NewManEnterUI::Start() {
    btnGo_->onClick.Add([this] {
        // The scene is read before Close, so opening the next popup doesn't depend on the closing
        // dialog's own field.
        auto* scene = parentScene;
        Close();
        if (scene) scene->OpenPopup("Popups/NewManPopup");
    });
    ui::Popup::Start();
}

REDTILE_PREFAB("Popups/NewManEnterUI", NewManEnterUI);

}  // namespace economy
