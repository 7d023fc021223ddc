#include "board/FailedPopup.h"

#include "board/RetryScene.h"
#include "board/TitledCard.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"
#include "ui/Palette.h"
#include "ui/PopupArgs.h"
#include "ui/PuzzleMatchManager.h"
#include "util/Format.h"

namespace board {
namespace {

using ui::palette::kInk;
constexpr eng::Color kRed = ui::palette::kWarmRed;

// The classic level or the swap mode, whichever opened the dialog.
RetryScene* Retrying() {
    return dynamic_cast<RetryScene*>(ui::PuzzleMatchManager::instance().scene());
}

}  // namespace

FailedPopup::FailedPopup() {
    // Its height and the title bar's place follow what it shows (Arrange).
    auto card = AddTitledCard(*this, {860, 1100}, "闯关失败", eng::Color::Hex(0xe8a23a), kRed);
    bg_ = card.bg;
    titleBar_ = card.titleBar;
    txtTitle_ = card.title;
    txtMaxScore = AddLabel(*this, "txtMaxScore", "", {0, 0}, 44, kInk, 760);
    txtCurrScore = AddLabel(*this, "txtCurrScore", "", {0, 0}, 44, kInk, 760);
    txtGoalScore = AddLabel(*this, "txtGoalScore", "", {0, 0}, 44, kInk, 760);
    txtCha = AddLabel(*this, "txtCha", "", {0, 0}, 48, kRed, 760);
    txtCha->bold = true;
    txtAdd = AddLabel(*this, "txtAdd", "", {0, 0}, 40, eng::Color::Hex(0x2e8b57), 760);
    // Without a revive the line under the gap says what the replay does.
    txtHint_ = AddLabel(*this, "txtHint", "再接再厉，从第1关重新挑战吧！", {0, 0}, 38, kInk, 760);
    txtHint_->SetActive(false);

    btnRevive = AddButton(*this, "btnRevive", "看视频复活", {0, 0}, {460, 120}, eng::Color::Hex(0x2eaa5c));
    btnRestart = AddButton(*this, "btnRestart", "重新开始", {0, 0}, {460, 120}, eng::Color::Hex(0xf7a21b));
    // The small line under the caption: replay starts from the first level.
    AddLabel(*btnRestart, "caption", "从第1关开始", {0, -82}, 30, kInk, 460);
    Arrange(true);
}

float FailedPopup::Frame(float height) {
    size = {860, height};
    bg_->size = size;
    const float y = height / 2 - 85;
    titleBar_->position = {0, y};
    txtTitle_->position = {0, y};
    return y;
}

void FailedPopup::Arrange(bool revive) {
    // Top to bottom, each element's height below the one before; the frame ends under the
    // last button, so no empty band is left whichever way the dialog opens.
    const float rowScores = 90, rowCha = 100, rowExtra = 100, button = 160, caption = 70;
    float y = Frame(150 + 3 * rowScores + rowCha + rowExtra + (revive ? 2 * button + caption : button) + 60);
    y -= 150;
    for (auto* l : {&txtMaxScore, &txtCurrScore, &txtGoalScore}) {
        (*l)->position = {0, y};
        y -= rowScores;
    }
    txtCha->position = {0, y - 10};
    y -= rowCha;
    txtAdd->position = {0, y};
    txtHint_->position = {0, y};
    y -= rowExtra;
    btnRevive->position = {0, y - 20};
    btnRestart->position = revive ? eng::Vec2{0, y - 20 - button} : btnRevive->position;
}

void FailedPopup::Start() {
    btnRestart->onClick.Add([this] { OnReplay(); });
    btnRevive->onClick.Add([this] { OnRevive(); });
    ui::Popup::Start();
}

void FailedPopup::SetLevel(int curr, int cha, int add) {
    txtMaxScore->text = util::Format("最高分数:{0}", player::MyGameInfo::instance().GameMaxScore());
    txtCurrScore->text = util::Format("当前分数:{0}", curr);
    txtGoalScore->text = util::Format("目标分数:{0}", cha);
    txtAdd->text = util::Format("额外+{0}分", add);
    txtCha->text = util::Format("还差{0}分。", cha - curr);
}

void FailedPopup::HintFH(int cha) {
    btnRevive->SetActive(false);
    txtAdd->SetActive(false);
    txtHint_->SetActive(true);
    // The replay button takes the revive button's place; the dialog closes up around it.
    Arrange(false);
    if (auto* c = btnRestart->Find("caption")) c->SetActive(false);
    txtCha->text = util::Format("还差{0}分。", cha);
}

void FailedPopup::TimeUp() {
    for (auto* l : {&txtMaxScore, &txtCurrScore, &txtGoalScore, &txtCha, &txtAdd}) (*l)->SetActive(false);
    txtHint_->text = kTimeUpHint;
    txtHint_->SetActive(true);
    // Title, the line (two rows when it wraps), both buttons and the replay's caption.
    const float line = 170, button = 160, caption = 70;
    float y = Frame(150 + line + 2 * button + caption + 40);
    y -= 180;
    txtHint_->position = {0, y};
    y -= line + 10;
    btnRevive->position = {0, y};
    btnRestart->position = {0, y - button};
}

void FailedPopup::SetDelay() {
    btnRestart->SetActive(false);
    StartSequence(ShowRestartLater(), "restart delay");
}

eng::Task FailedPopup::ShowRestartLater() {
    co_await eng::Wait(1.5);
    btnRestart->SetActive(true);
}

void FailedPopup::OnReplay() {
    if (done_) return;
    done_ = true;
    host::UmengDisMgr::Instance().CountOnPeoples("restartp");
    auto self = shared_from_this();
    Close();
    if (auto* scene = Retrying()) scene->ReStartGame();
    host::AdControl::Instance().ShowIntAd("restart_int");
}

void FailedPopup::OnRevive() {
    if (done_) return;
    StartSequence(ReviveAfterVideo(), "video revive_video");
}

// Dies with the dialog: a video answered after it went away revives nothing.
eng::Task FailedPopup::ReviveAfterVideo() {
    auto self = shared_from_this();
    autoplayVideo_.Asked(core::World::Current().Engine().time.total);
    host::RewardedVideo video("revive_video");
    const bool completed = co_await video == host::VideoResult::completed;
    autoplayVideo_.Answered(completed);
    // A video that is closed early or fails leaves the dialog as it is.
    if (!completed || done_) co_return;
    done_ = true;
    revived_ = true;
    Close();
    if (auto* scene = Retrying()) scene->ResurgenceGame();
    host::UmengDisMgr::Instance().CountOnNumber("revive_videou", player::MyGameInfo::instance().levelAndTurn);
}

bool FailedPopup::AutoplayAction(const ui::AutoplayChoice& choice) {
    const double now = core::World::Current().Engine().time.total;
    if (autoplayVideo_.Waiting(now)) return false;
    // A revive whose video did not play out is not asked for again: the level is replayed.
    if (choice.revive && btnRevive->ActiveInHierarchy() && !autoplayVideo_.GaveUp(now)) {
        OnRevive();
        return true;
    }
    if (!btnRestart->ActiveInHierarchy()) return false;  // the replay button shows after 1.5 s
    OnReplay();
    return true;
}

REDTILE_PREFAB("Popups/FailedPopup", FailedPopup);
// The level flow passes the run's score, the target and the revive's extra points.
REDTILE_POPUP_ARGS("Popups/FailedPopup", FailedPopup,
                   R"("score": the run's score, "goal": the target; "add": the revive's extra points (0))",
                   [](const ui::PopupArgs& a) {
                       int score = a.Int("score"), goal = a.Int("goal"), add = a.Int("add", 0);
                       return [=](FailedPopup& p) { p.SetLevel(score, goal, add); };
                   });

}  // namespace board

namespace board {

nlohmann::json FailedPopup::Describe() const {
    return {{"max", txtMaxScore->text},
            {"current", txtCurrScore->text},
            {"goal", txtGoalScore->text},
            {"extra", txtAdd->text},
            {"missing", txtCha->text},
            {"hint", txtHint_->ActiveInHierarchy() ? txtHint_->text : std::string()},
            {"reviveShown", btnRevive->ActiveInHierarchy()},
            {"restartShown", btnRestart->ActiveInHierarchy()}};
}

}  // namespace board
