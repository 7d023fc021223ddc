/*
 * Builds seven day slots and a sign-in button, then draws them from the player record. The
 * constructor makes the nodes with their marks hidden, Start wires the buttons and calls UpdateUI,
 * and a press leads through OnSigin into a coroutine that waits for a rewarded video. Only a
 * completed video goes on to sign the day in and redraw. Later methods find the slots' parts by
 * the child names given in the constructor.
 */
#include "features/SiginPopup.h"

#include "economy/ClaimDialogParts.h"
#include "engine/Resources.h"
#include "features/DailyTasks.h"
#include "features/FeatureDialog.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "ui/Pictures.h"
#include "ui/PuzzleMatchManager.h"
#include "util/Format.h"

namespace features {
namespace {

constexpr eng::Color kAccent = eng::Color::Hex(0xe8553a);

}  // namespace

SiginPopup::SiginPopup() {
    btnClose_ = AddFeatureFrame(*this, {920, 1000}, "七日签到", kAccent);
    auto list = Create<eng::Node>("list");
    list->position = {0, 20};
    for (int id = 0; id < 7; ++id) {
        // Four days on the first line, the last three below, the seventh (the big one) twice as wide.
        const float x[] = {-300, -100, 100, 300, -300, -100, 200};
        // Centres are 200 apart for slots 180 wide, which leaves gaps of 20. Slot 6 sits at 200
        // with width 380, so it spans 10 to 390 and ends level with slot 3, centred at 300.
        eng::Vec2 at{x[id], id < 4 ? 170.f : -110.f};
        eng::Vec2 size = id == 6 ? eng::Vec2{380, 240} : eng::Vec2{180, 240};
        auto slot = AddPanel(*list, "slot" + std::to_string(id), at, size, eng::Color::Hex(0xffe3b3));
        slot->outline = eng::Color::Hex(0xe8a95a);
        slot->outlineWidth = 3;
        AddLabel(*slot, "txtDay", "", {0, 88}, 34, ui::palette::kInk, size.x - 10);
        AddPanel(*slot, "imgRed", {0, -10}, {84, 100}, eng::Color::White())->picture =
            ui::pictures::kSmallEnvelope;
        // The frame reaches 6 units past the slot on each side, 192 by 252 for a small one, and
        // its clear fill leaves the envelope visible.
        auto check = AddPanel(*slot, "imgCheck", {0, 0}, size + eng::Vec2{12, 12}, eng::Color::Clear());
        check->outline = eng::Color::Hex(0xff9a1f);
        check->outlineWidth = 10;
        auto todayMark = AddPanel(*check, "today", {0, -96}, {120, 46}, eng::Color::Hex(0xff9a1f));
        todayMark->cornerRadius = 0.5f;
        AddLabel(*todayMark, "Text", "今天", {0, 0}, 30, eng::Color::White(), 110)->bold = true;
        check->SetActive(false);
        auto mask = AddPanel(*slot, "imgMask", {0, 0}, size, eng::Color::Black(0.45f));
        AddLabel(*mask, "Text", "已签到", {0, -80}, 36, eng::Color::White(), size.x)->bold = true;
        mask->SetActive(false);
        slots_.push_back(slot);
    }
    btnSigin_ = AddButton(*this, "btnSigin", "签到领红包", {0, -340}, {420, 120}, kAccent);
}

void SiginPopup::Start() {
    btnClose_->onClick.Add([this] { OnClose(); });
    btnSigin_->onClick.Add([this] { OnSigin(); });
    // Comes before UpdateUI, so the slots are drawn from the record as this call leaves it.
    RestartSiginCycle();
    UpdateUI();
    auto& info = player::MyGameInfo::instance();
    host::UmengDisMgr::Instance().CountOnPeoples("daily_iconp", info.levelAndTurn);
    host::UmengDisMgr::Instance().CountOnNumber("daily_iconu", info.levelAndTurn);
    ui::Popup::Start();
}

void SiginPopup::UpdateUI() {
    for (int id = 0; id < int(slots_.size()); ++id) ItemRenderer(id, *slots_[id]);
    bool signedToday = player::MyGameInfo::instance().IsDaySigin();
    btnSigin_->interactable = !signedToday;
    auto* text = btnSigin_->FindAs<eng::Label>("Text");
    text->color = signedToday ? eng::Color::Hex(0xd0d0d0) : eng::Color::White();
    btnSigin_->color = signedToday ? eng::Color::Hex(0x8a7f76) : kAccent;
    text->text = signedToday ? "今日已签到" : "签到领红包";
}

void SiginPopup::ItemRenderer(int id, eng::Node& slot) {
    auto& info = player::MyGameInfo::instance();
    slot.FindAs<eng::Label>("txtDay")->text = util::Format("第{0}天", id + 1);
    slot.Find("imgMask")->SetActive(false);
    auto* check = slot.Find("imgCheck");
    const int times = info.SiginTimes();
    // With times at 3, slots 0 to 2 are masked as signed, slot 3 falls to the next branch and
    // slots 4 to 6 lose their mark. At 7 every slot is masked.
    if (times >= id && id < times) {
        slot.Find("imgMask")->SetActive(true);
        check->SetActive(false);
    } else if (times >= id) {
        // Today's slot keeps its mark once signed.
        if (!info.IsDaySigin()) check->SetActive(true);
    } else {
        check->SetActive(false);
    }
}

void SiginPopup::OnSigin() {
    if (player::MyGameInfo::instance().IsDaySigin()) {
        if (parentScene) parentScene->ShowText("今日已签到！");
        return;
    }
    // One video at a time: presses are ignored until the coroutine clears the flag.
    if (busy_) return;
    StartSequence(SignInAfterVideo(), "sign-in video");
}

// Dies with the dialog: a video answered after it closed signs nothing in.
eng::Task SiginPopup::SignInAfterVideo() {
    // Held in the coroutine's frame, so the dialog object stays alive across the wait.
    auto self = shared_from_this();
    busy_ = true;
    host::RewardedVideo video("qd_video");
    auto result = co_await video;
    // Cleared before the result is looked at, so a closed or failed video lets the player press
    // again.
    busy_ = false;
    if (result != host::VideoResult::completed || !parentScene) co_return;
    if (SignInToday(*parentScene)) UpdateUI();
}

// The ad is requested only if HaveIntAd agrees for this placement and level; the dialog closes
// either way.
void SiginPopup::OnClose() {
    if (ui::PuzzleMatchManager::instance().HaveIntAd("qd_half_int",
                                                     player::MyGameInfo::instance().Alllevel()))
        host::AdControl::Instance().ShowIntAd("qd_half_int");
    Close();
}

// Reads the nodes rather than the player record, so it reports what the dialog currently shows.
nlohmann::json SiginPopup::Describe() const {
    nlohmann::json slots = nlohmann::json::array();
    for (auto& s : slots_)
        slots.push_back({{"day", s->FindAs<eng::Label>("txtDay")->text},
                         {"signed", s->Find("imgMask")->ActiveSelf()},
                         {"today", s->Find("imgCheck")->ActiveSelf()}});
    return {{"slots", slots},
            {"button", btnSigin_->FindAs<eng::Label>("Text")->text},
            {"enabled", btnSigin_->interactable}};
}

REDTILE_PREFAB("Popups/SiginPopup", SiginPopup);

}  // namespace features
