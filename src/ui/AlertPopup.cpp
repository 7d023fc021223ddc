/*
 * Builds the dialog's nodes in the constructor, then finds them by path to fill in the texts and
 * connect the button.
 */
#include "ui/AlertPopup.h"

#include "engine/Resources.h"
#include "ui/PopupArgs.h"
#include "ui/PopupKit.h"

namespace ui {

REDTILE_PREFAB("Popups/AlertPopup", AlertPopup);
REDTILE_POPUP_ARGS("Popups/AlertPopup", AlertPopup, R"("title", "text" (empty))", [](const PopupArgs& a) {
    auto title = a.String("title", ""), text = a.String("text", "");
    // Copies both texts, since the locals are gone when this runs.
    return [=](AlertPopup& p) { p.SetAlert(title, text); };
});

AlertPopup::AlertPopup() {
    AddDialogFrame(*this, {860, 640}, "");
    AddLabel(*this, "txtContent", "", {0, 40}, 42, {740, 240});
    AddButton(*this, "btnOk", "确定", {0, -200});
}

void AlertPopup::SetAlert(const std::string& title, const std::string& text) {
    FindAs<eng::Label>("bg/titleBar/txtTitle")->text = title;
    FindAs<eng::Label>("txtContent")->text = text;
}

void AlertPopup::Start() {
    FindAs<eng::Button>("btnOk")->onClick.Add([this] { Close(); });
    // The base call comes last, so onOpen listeners find the button connected.
    Popup::Start();
}

}  // namespace ui
