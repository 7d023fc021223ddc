/*
 * Builds the piggy-bank dialog with an empty progress label, then fills it in Start, the one place
 * that reads the totals. A last-day total above zero takes precedence over today's and is also
 * what brings up the collect button. The text is set once, so a total that changes while the
 * dialog is open does not show.
 */
#include "board/PigMoneyPopup.h"

#include <fmt/format.h>

#include "board/TitledCard.h"
#include "engine/Resources.h"
#include "host/UmengDisMgr.h"
#include "player/MyGameInfo.h"
#include "player/PigMoneyData.h"
#include "ui/Palette.h"
#include "ui/Pictures.h"

namespace board {
namespace {
constexpr eng::Color kPink = eng::Color::Hex(0xe86aa0);
}  // namespace

PigMoneyUI::PigMoneyUI() {
    AddTitledCard(*this, {860, 900}, "存钱罐", kPink, kPink);
    // The same piggy bank the HUD's flights land in; white leaves the picture's own colours.
    AddPanel(*this, "pig", {0, 130}, {250, 250}, eng::Color::White())->picture = ui::pictures::kPiggyBank;
    txtPro_ = AddLabel(*this, "txtPro", "", {0, -60}, 64, kPink, 760);
    txtPro_->bold = true;
    AddLabel(*this, "txtHint", "每看一次视频都会存入一笔零钱", {0, -150}, 36, ui::palette::kInk, 760);
    btnGet_ = AddButton(*this, "btnGet", "领取", {0, -300}, {360, 110}, eng::Color::Hex(0xf7a21b));
    btnClose_ = AddCloseButton(*this, "btnClose", {370, 400});
}

void PigMoneyUI::Start() {
    btnClose_->onClick.Add([this] { Close(); });
    // Collecting pays nothing in this game: the press only puts the dialog away.
    btnGet_->onClick.Add([this] { Close(); });
    btnGet_->SetActive(false);
    auto& pig = player::PigMoneyData::instance();
    float shown = pig.TodayDayPigMoney();
    if (pig.LastDayPigMoney() > 0) {
        btnGet_->SetActive(true);
        shown = pig.LastDayPigMoney();
    }
    // Two decimals are kept even for round values: 3.5 reads "3.50%", followed by the word for
    // progress in smaller type.
    txtPro_->text = fmt::format("{:.2f}%<size=30>进度</size>", shown);
    auto level = std::to_string(player::MyGameInfo::instance().Alllevel());
    host::UmengDisMgr::Instance().CountOnPeoples("cqg_showp", level);
    host::UmengDisMgr::Instance().CountOnNumber("cqg_showu", level);
    ui::Popup::Start();
}

nlohmann::json PigMoneyUI::Describe() const {
    // ActiveInHierarchy also depends on the parents, so collect is false while the whole dialog is
    // hidden, even if the button itself is on.
    return {{"progress", txtPro_->text}, {"collect", btnGet_->ActiveInHierarchy()}};
}

REDTILE_PREFAB("Popups/PigMoneyPopup", PigMoneyUI);

}  // namespace board
