/*
 * Builds a fixed set of rows in the constructor, then fills or hides them from the player's stored
 * records when the dialog starts. A row's button leads through OnGoOn to a coroutine that waits
 * for a rewarded video, writes the record's level, score and restart count back and asks the
 * classic scene for its next level. The flag continuing_ is up while a video is pending, so a
 * second press on a row starts nothing. The close button and autoplay share OnCloseClick, which
 * runs the action given to OnOpen; resuming a record closes the dialog without running it.
 */
#include "board/RecordPopup.h"

#include <fmt/format.h>

#include "board/GameScene.h"
#include "board/TitledCard.h"
#include "core/World.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "platform/PrefsStore.h"
#include "player/MyGameInfo.h"
#include "ui/Palette.h"
#include "ui/PuzzleMatchManager.h"

namespace board {
namespace {
using ui::palette::kInk;
constexpr eng::Color kRed = ui::palette::kWarmRed;
// Row i sits at 170 - 210 * i, which gives 170, -40 and -250; the step leaves 30 free between
// panels 180 high.
constexpr float kRowTop = 170, kRowStep = 210;

// Null when the manager's scene is absent or of another kind, so callers must check it.
GameScene* Classic() {
    return dynamic_cast<GameScene*>(ui::PuzzleMatchManager::instance().scene());
}
host::UmengDisMgr& Count() {
    return host::UmengDisMgr::Instance();
}
}  // namespace

RecordPopup::RecordPopup() {
    AddTitledCard(*this, {860, 900}, "最高记录", eng::Color::Hex(0xe8a23a), kRed);
    for (int i = 0; i < kRows; ++i) {
        auto& row = rows_[size_t(i)];
        row.node = AddPanel(*this, fmt::format("row{}", i), {0, kRowTop - kRowStep * float(i)}, {780, 180},
                            eng::Color::Hex(0xffe3b0));
        row.txtLevel = AddLabel(*row.node, "txtLevel", "", {-150, 35}, 42, kInk, 420);
        row.txtScore = AddLabel(*row.node, "txtScore", "", {-150, -35}, 38, kRed, 420);
        row.btnGoOn =
            AddButton(*row.node, "btnGoOn", "继续挑战", {230, 15}, {260, 96}, eng::Color::Hex(0x2eaa5c));
        AddLabel(*row.btnGoOn, "caption", "看视频继续", {0, -68}, 26, kInk, 260);
    }
    txtNone_ =
        AddLabel(*this, "txtNone", "暂无记录\n重新开始后，失败时的成绩会记在这里", {0, -40}, 40, kInk, 760);
    btnClose_ = AddCloseButton(*this, "btnClose", {370, 400});
}

void RecordPopup::OnOpen(std::function<void()> onClose) {
    onCloseAction_ = std::move(onClose);
}

void RecordPopup::Start() {
    btnClose_->onClick.Add([this] { OnCloseClick(); });
    // The index is captured by value, since each handler runs long after the loop has ended.
    for (int i = 0; i < kRows; ++i) rows_[size_t(i)].btnGoOn->onClick.Add([this, i] { OnGoOn(i); });
    auto& info = player::MyGameInfo::instance();
    const auto& records = info.GetRecord();
    // The records belong to restarted runs: before the first restart there is nothing to resume.
    const bool show = !records.empty() && info.IsFailding() == 1;
    txtNone_->SetActive(!show);
    for (int i = 0; i < kRows; ++i) {
        auto& row = rows_[size_t(i)];
        // With two records, rows 0 and 1 are filled and row 2 is hidden; when show is false, every
        // row is hidden whatever the list holds.
        const bool has = show && size_t(i) < records.size();
        row.node->SetActive(has);
        if (!has) continue;
        const auto& r = records[size_t(i)];
        row.txtLevel->text = fmt::format("关卡：{}", r.level);
        row.txtScore->text = fmt::format("记录分数：{}", r.score);
        Count().CountOnPeoples("zgjl_exist", std::to_string(r.score));
    }
    host::AdControl::Instance().ShowMessageAd("record_msg");
    Count().CountOnNumber("record_show");
    ui::Popup::Start();
}

void RecordPopup::OnGoOn(int n) {
    const auto& records = player::MyGameInfo::instance().GetRecord();
    // The index is checked against the list as it is at the press, not as it was in Start.
    // GoOnAfterVideo indexes without a check and relies on this one.
    if (continuing_ || n < 0 || size_t(n) >= records.size()) return;
    host::AdControl::Instance().HideMessageAd();
    StartSequence(GoOnAfterVideo(n), "video zgjl_video");
}

// Dies with the dialog: a video answered after it went away continues nothing.
eng::Task RecordPopup::GoOnAfterVideo(int n) {
    // The coroutine's own reference keeps the object valid across the wait, so continuing_ and
    // IsClosed() can still be used when it resumes.
    auto self = shared_from_this();
    // The record is taken now: a record offered while the video plays must not shift the row.
    const player::RecordData record = player::MyGameInfo::instance().GetRecord()[size_t(n)];
    continuing_ = true;
    host::RewardedVideo video("zgjl_video");
    const bool completed = co_await video == host::VideoResult::completed;
    // Lowered before the result is looked at, so the rows can be pressed again after a video that
    // did not complete.
    continuing_ = false;
    // A video closed early or failed leaves the dialog as it is.
    if (!completed || IsClosed()) co_return;
    auto& info = player::MyGameInfo::instance();
    // Level, score and restart count are all stored before NextLevel, so that the scene starts
    // from the record's values and not those of the current run.
    core::World::Current().Prefs().SetInt("next_level", record.level);
    info.SetGameScore(record.score);
    info.SetReStartGameTimes(record.restarts);
    if (auto* scene = Classic()) scene->NextLevel();
    Close();
    const auto score = std::to_string(record.score);
    Count().CountOnPeoples("zgjl_videop", score);
    Count().CountOnNumber("zgjl_videou", score);
}

void RecordPopup::OnCloseClick() {
    if (IsClosed()) return;
    // Closing or the close action may drop the last outside reference, and onCloseAction_ is a
    // member still needed after Close().
    auto self = shared_from_this();
    if (ui::PuzzleMatchManager::instance().HaveIntAd("zgjl_close_half",
                                                     player::MyGameInfo::instance().Alllevel()))
        host::AdControl::Instance().ShowIntAd("zgjl_close_half");
    Close();
    if (onCloseAction_) onCloseAction_();
    host::AdControl::Instance().HideMessageAd();
}

nlohmann::json RecordPopup::Describe() const {
    nlohmann::json rows = nlohmann::json::array();
    // Hidden rows are left out, and the values are the label texts as displayed, not the bare
    // numbers.
    for (auto& row : rows_)
        if (row.node->ActiveSelf())
            rows.push_back({{"level", row.txtLevel->text}, {"score", row.txtScore->text}});
    return {{"rows", rows}, {"none", txtNone_->ActiveSelf()}, {"continuing", continuing_}};
}

bool RecordPopup::AutoplayAction(const ui::AutoplayChoice&) {
    OnCloseClick();
    return true;
}

REDTILE_PREFAB("Popups/RecordPopup", RecordPopup);

}  // namespace board
