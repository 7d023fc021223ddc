/*
 * Shows a cash amount with an open button and decides, from the player's current cash balance,
 * whether opening it takes a video. OnShow fills the dialog and, when a video is needed, starts
 * the timer that reveals the close button. A press on open goes through OnOpenClick, which either
 * opens at once or runs OpenAfterVideo; both end in Open. Open and OnCloseClick share the latch
 * done_, so the dialog ends one way only, and opened_ records which.
 */
#include "economy/BigOpenPopup.h"

#include <fmt/format.h>

#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "economy/RedWithdrawData.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "player/MyGameInfo.h"
#include "ui/Palette.h"
#include "ui/PopupArgs.h"
#include "ui/PuzzleMatchManager.h"

namespace economy {
namespace {
constexpr eng::Color kRed = ui::palette::kEnvelopeRed;
using ui::palette::kGold;
constexpr eng::Color kDarkRed = ui::palette::kEnvelopeDarkRed;
// Below this cash balance a cash envelope opens without a video.
constexpr float kFreeBelowYuan = 120.f;
}  // namespace

BigOpenPopup::BigOpenPopup() {
    size = {860, 1200};
    position = {0, 40};
    AddPanel(*this, "bg", {0, 0}, size, kRed);
    AddPanel(*this, "flap", {0, 300}, {860, 600}, kDarkRed);
    txtRmb_ = AddLabel(*this, "txtRmb", "", {0, 330}, 110, kGold, 760);
    txtRmb_->bold = true;
    btnOpen_ = AddOpenButton(*this, {0, -120}, kGold, kDarkRed, videoIcon_);
    btnClose_ = AddCloseButton(*this, "btnClose", {370, 550});
    btnClose_->SetActive(false);
}

void BigOpenPopup::Start() {
    btnOpen_->onClick.Add([this] { OnOpenClick(); });
    btnClose_->onClick.Add([this] { OnCloseClick(); });
    btnClose_->SetActive(false);
    core::World::Current().Engine().audio.Play("红包一级界面音效");
    host::AdControl::Instance().ShowMessageAd("cash1_msg");
    ui::Popup::Start();
}

// The balance is read anew on each call, so the answers in OnShow and OnOpenClick can differ if
// the cash changed in between. 119.99 yuan opens free, exactly 120 asks for the video.
bool BigOpenPopup::NeedsVideo() const {
    return RedWithdrawData::Instance().redData.rmb >= kFreeBelowYuan;
}

void BigOpenPopup::OnShow(float rmbIn, Action onOpen) {
    rmb = rmbIn;
    openCallback_ = std::move(onOpen);
    txtRmb_->text = fmt::format("{}<size=48>元</size>", rmb);
    if (!NeedsVideo()) {
        videoIcon_->SetActive(false);
        btnClose_->SetActive(false);
    } else {
        videoIcon_->SetActive(true);
        StartSequence(CloseTimer(), "close timer");
    }
}

eng::Task BigOpenPopup::CloseTimer() {
    co_await eng::Wait(2);
    btnClose_->SetActive(true);
}

void BigOpenPopup::OnOpenClick() {
    if (done_) return;
    host::AdControl::Instance().HideMessageAd();
    if (!NeedsVideo()) {
        Open();
        return;
    }
    // done_ stays false while the video runs, so one that is not completed leaves the dialog
    // usable for another try.
    StartSequence(OpenAfterVideo(), "video cash_hb_video");
}

// Dies with the dialog: a video answered after the dialog went away opens nothing.
eng::Task BigOpenPopup::OpenAfterVideo() {
    auto self = shared_from_this();
    autoplayVideo_.Asked(core::World::Current().Engine().time.total);
    host::RewardedVideo video("cash_hb_video");
    const bool completed = co_await video == host::VideoResult::completed;
    autoplayVideo_.Answered(completed);
    if (!completed || done_) co_return;
    Open();
}

void BigOpenPopup::Open() {
    auto self = shared_from_this();
    done_ = true;
    // Set before Close so that code awaiting the close reads the right result. The callback is
    // copied to a local and runs after Close.
    opened_ = true;
    auto open = openCallback_;
    Close();
    if (open) open();
}

void BigOpenPopup::OnCloseClick() {
    if (done_) return;
    auto self = shared_from_this();
    done_ = true;
    Close();
    auto& manager = ui::PuzzleMatchManager::instance();
    if (manager.HaveIntAd("cash_hb_half", player::MyGameInfo::instance().Alllevel()))
        host::AdControl::Instance().ShowIntAd("cash_hb_half");
    host::AdControl::Instance().HideMessageAd();
}

bool BigOpenPopup::AutoplayAction(const ui::AutoplayChoice&) {
    const double now = core::World::Current().Engine().time.total;
    if (autoplayVideo_.Waiting(now)) return false;
    // After giving up on videos it closes instead, but only once the close button is showing;
    // until then it returns false.
    if (autoplayVideo_.GaveUp(now)) {
        if (!btnClose_->ActiveInHierarchy()) return false;
        OnCloseClick();
        return true;
    }
    OnOpenClick();
    return true;
}

REDTILE_PREFAB("Popups/BigOpenPopup", BigOpenPopup);
REDTILE_POPUP_ARGS("Popups/BigOpenPopup", BigOpenPopup, R"("rmb": the cash amount in yuan)",
                   [](const ui::PopupArgs& a) {
                       auto rmb = static_cast<float>(a.Number("rmb"));
                       // No action is passed, so a dialog shown this way reports its outcome
                       // through Opened() alone.
                       return [=](BigOpenPopup& p) { p.OnShow(rmb); };
                   });

}  // namespace economy

namespace economy {

nlohmann::json BigOpenPopup::Describe() const {
    return {{"rmb", rmb},
            {"shown", txtRmb_->text},
            {"videoIcon", videoIcon_->ActiveInHierarchy()},
            {"closeShown", btnClose_->ActiveInHierarchy()}};
}

}  // namespace economy
