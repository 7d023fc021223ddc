#include "board/FailedPopup.h"

#include "board/GameScene.h"
#include "core/World.h"
#include "economy/ClaimDialogParts.h"
#include "engine/Resources.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "net/PuzzleMatchManager.h"
#include "player/MyGameInfo.h"
#include "util/Format.h"

namespace board {
namespace {

using economy::AddButton;
using economy::AddLabel;
using economy::AddPanel;

constexpr eng::Color kInk = eng::Color::Hex(0x5a3212);
constexpr eng::Color kRed = eng::Color::Hex(0xe8412f);

GameScene* Classic() {
    return dynamic_cast<GameScene*>(net::PuzzleMatchManager::instance().scene());
}

}  // namespace

FailedPopup::FailedPopup() {
    size = {860, 1100};
    position = {0, 40};
    AddPanel(*this, "bg", {0, 0}, size, eng::Color::Hex(0xfff4dc));
    AddPanel(*this, "titleBar", {0, 470}, {860, 160}, kRed);
    AddLabel(*this, "txtTitle", "闯关失败", {0, 470}, 64, eng::Color::White(), 700)->bold = true;
    txtMaxScore = AddLabel(*this, "txtMaxScore", "", {0, 310}, 44, kInk, 760);
    txtCurrScore = AddLabel(*this, "txtCurrScore", "", {0, 220}, 44, kInk, 760);
    txtGoalScore = AddLabel(*this, "txtGoalScore", "", {0, 130}, 44, kInk, 760);
    txtCha = AddLabel(*this, "txtCha", "", {0, 30}, 48, kRed, 760);
    txtAdd = AddLabel(*this, "txtAdd", "", {0, -130}, 40, eng::Color::Hex(0x2e8b57), 760);

    btnRevive = AddButton(*this, "btnRevive", "看视频复活", {0, -240}, {460, 120}, eng::Color::Hex(0x2eaa5c));
    btnRestart = AddButton(*this, "btnRestart", "重新开始", {0, -400}, {460, 120}, eng::Color::Hex(0xf7a21b));
    // The small line under the caption: replay starts from the first level.
    AddLabel(*btnRestart, "caption", "从第1关开始", {0, -82}, 30, kInk, 460);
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
    btnRestart->position = btnRevive->position;
    btnRestart->color = eng::Color::White();
    if (auto* t = btnRestart->FindAs<eng::Label>("Text")) t->color = kInk;
    if (auto* c = btnRestart->Find("caption")) c->SetActive(false);
    txtCha->text = util::Format("{0}分。", cha);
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
    if (auto* scene = Classic()) scene->ReStartGame();
    host::AdControl::Instance().ShowIntAd("restart_int");
}

void FailedPopup::OnRevive() {
    if (done_) return;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // A video that is closed early or fails leaves the dialog as it is.
    host::AdControl::Instance().ShowRwAd("revive_video", [this, weak] {
        if (weak.expired() || done_) return;
        done_ = true;
        auto self = shared_from_this();
        Close();
        if (auto* scene = Classic()) scene->ResurgenceGame();
        host::UmengDisMgr::Instance().CountOnNumber("revive_videou",
                                                    player::MyGameInfo::instance().levelAndTurn);
    });
}

bool FailedPopup::AutoplayAction(const ui::AutoplayChoice& choice) {
    if (choice.revive && btnRevive->ActiveInHierarchy()) {
        OnRevive();
        return true;
    }
    if (!btnRestart->ActiveInHierarchy()) return false;  // the replay button shows after 1.5 s
    OnReplay();
    return true;
}

REDTILE_PREFAB("Popups/FailedPopup", FailedPopup);

}  // namespace board

namespace board {

nlohmann::json FailedPopup::Describe() const {
    return {{"max", txtMaxScore->text},
            {"current", txtCurrScore->text},
            {"goal", txtGoalScore->text},
            {"extra", txtAdd->text},
            {"missing", txtCha->text},
            {"reviveShown", btnRevive->ActiveInHierarchy()},
            {"restartShown", btnRestart->ActiveInHierarchy()}};
}

}  // namespace board
