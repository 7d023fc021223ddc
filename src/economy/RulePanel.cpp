/*
 * Builds a popup card that shows text lines and reports which button closed it. The constructor
 * makes the widgets with one hidden template line, Start routes both buttons to Finish, and
 * EnterPanelUpdate stores the caller's callback and fills the lines. Labels stay in the content
 * node between calls, so a later call reuses them. The registrations at the end tie the class to
 * its prefab name and to JSON arguments.
 */
#include "economy/RulePanel.h"

#include "economy/ClaimDialogParts.h"
#include "economy/WalletParts.h"
#include "engine/Resources.h"
#include "ui/Palette.h"
#include "ui/PopupArgs.h"

namespace economy {
namespace {
constexpr float kLineWidth = 720;
constexpr float kLineStep = 120;
}  // namespace

RedSchdule_Rule::RedSchdule_Rule() {
    btnClose_ = AddWalletCard(*this, {860, 1000}, "规则说明");
    content_ = Create<eng::Node>("Content");
    content_->position = {0, 300};
    // Line 0 is the template the panel clones when it has more lines to show.
    auto line = AddLabel(*content_, "Line0", "", {0, 0}, 36, kInk, kLineWidth);
    line->align = eng::TextAlign::Left;
    line->size.y = 100;
    line->SetActive(false);
    btnKnow_ = AddButton(*this, "btnKnow", "我知道了", {0, -380}, {420, 120}, kWalletOrange);
}

void RedSchdule_Rule::Start() {
    btnClose_->onClick.Add([this] { Finish(BtnClickType::Close); });
    btnKnow_->onClick.Add([this] { Finish(BtnClickType::Know); });
    ui::Popup::Start();
}

void RedSchdule_Rule::EnterPanelUpdate(const std::vector<std::string>& lines, OnClosed onClose) {
    onClose_ = std::move(onClose);
    auto& widgets = content_->Children();
    // Hiding every label first keeps leftovers of a longer earlier list off the panel; an empty
    // list leaves it blank.
    for (auto& w : widgets) w->SetActive(false);
    auto* templ = content_->FindAs<eng::Label>("Line0");
    for (size_t i = 0; i < lines.size(); ++i) {
        // Child i serves line i. The children are looked up afresh each time because a clone added
        // below becomes the next child.
        eng::Label* line = i < content_->Children().size()
                               ? dynamic_cast<eng::Label*>(content_->Children()[i].get())
                               : nullptr;
        if (!line) {
            auto clone = AddLabel(*content_, "Line" + std::to_string(i), "", {0, 0}, templ->fontSize,
                                  templ->color, kLineWidth);
            clone->align = templ->align;
            clone->size = templ->size;
            line = clone.get();
        }
        line->position = {0, -float(i) * kLineStep};
        line->text = lines[i];
        line->SetActive(true);
    }
}

void RedSchdule_Rule::Finish(BtnClickType how) {
    // The callback leaves the member before it runs, so a nested or repeated Finish can't call it
    // twice. It runs before Close.
    auto action = std::move(onClose_);
    onClose_ = {};
    if (action) action(how);
    Close();
}

nlohmann::json RedSchdule_Rule::Describe() const {
    nlohmann::json lines = nlohmann::json::array();
    // Hidden labels are pooled spares, not shown text.
    for (auto& w : content_->Children())
        if (auto* l = dynamic_cast<eng::Label*>(w.get()); l && l->ActiveSelf()) lines.push_back(l->text);
    return {{"lines", lines}};
}

REDTILE_PREFAB("Popups/RulePanel", RedSchdule_Rule);

REDTILE_POPUP_ARGS("Popups/RulePanel", RedSchdule_Rule, R"("lines": the text lines to show (none))",
                   [](const ui::PopupArgs& a) {
                       std::vector<std::string> lines;
                       if (a.Has("lines")) {
                           if (!a.Json()["lines"].is_array())
                               ui::PopupArgs::Fail("lines", "must be a list of texts");
                           for (auto& l : a.Json()["lines"]) {
                               if (!l.is_string()) ui::PopupArgs::Fail("lines", "must be a list of texts");
                               lines.push_back(l.get<std::string>());
                           }
                       }
                       // The list is captured by value because the local one is gone when the
                       // opener runs.
                       return [lines](RedSchdule_Rule& p) { p.EnterPanelUpdate(lines, {}); };
                   });

}  // namespace economy
