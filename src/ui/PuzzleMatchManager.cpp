#include "ui/PuzzleMatchManager.h"

#include <algorithm>
#include <cctype>

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "platform/PrefsStore.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"

namespace ui {
namespace {

// Lives inside every registered scene so the manager sees the back key in the frame it goes down.
class ManagerHook : public eng::Node {
  public:
    ManagerHook() : eng::Node("PuzzleMatchManagerHook") {}
    void Update(double) override {
        auto& engine = core::World::Current().Engine();
        auto& manager = PuzzleMatchManager::instance();
        auto* parent = dynamic_cast<BaseScene*>(Parent());
        if (parent && parent == engine.CurrentScene() && manager.scene() != parent)
            manager.RegisterScene(*parent);
        if (engine.input.BackPressed()) manager.OnBackKey();
    }
};

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

const std::vector<std::string> PuzzleMatchManager::intIds = {
    "win_hb_half", "win_qt_half", "win_qt_int",   "win_qt_video",  "cash_hb_half",   "bubble_hb_half",
    "box_hb_half", "tx_half",     "lottery_half", "dailybox_half", "zgjl_close_half"};

PuzzleMatchManager& PuzzleMatchManager::instance() {
    return core::World::Current().Get<PuzzleMatchManager>();
}

PuzzleMatchManager::PuzzleMatchManager() {
    SetFirstRunDefaults();
    // The engine log stays on: the runner and the tests read its warnings, and a desktop player
    // loses nothing by it. There is only one pointer, so there is no multi-touch to switch off.
    auto& engine = core::World::Current().Engine();
    pauseListener_ = engine.onApplicationPause.Add([this](bool paused) { OnApplicationPause(paused); });
    StartSequence(PlayTimeReport(), "ryGameTime");
    eng::log::Info("开始获取插屏信息");
    StartSequence(GetIntInfo(), "GetIntInfo");
}

PuzzleMatchManager::~PuzzleMatchManager() {
    StopAll();
    if (core::World::HasCurrent()) core::World::Current().Engine().onApplicationPause.Remove(pauseListener_);
}

void PuzzleMatchManager::SetFirstRunDefaults() {
    auto& prefs = core::World::Current().Prefs();
    // (The lives and coins of a first run come from the game configuration, which sets them
    // when the manager is made: board/GameConfiguration.cpp.)
    // Sound effects start off on a first run; music and notifications start on.
    if (!prefs.HasKey("sound_enabled")) prefs.SetInt("sound_enabled", 0);
    if (!prefs.HasKey("music_enabled")) prefs.SetInt("music_enabled", 1);
    if (!prefs.HasKey("notifications_enabled")) prefs.SetInt("notifications_enabled", 1);
}

eng::Task PuzzleMatchManager::PlayTimeReport() {
    for (;;) {
        co_await eng::Wait(60);
        host::AdControl::Instance().RYGameTime(60000);
    }
}

// ---- scene ---------------------------------------------------------------------------------

void PuzzleMatchManager::RegisterScene(BaseScene& s) {
    scene_ = std::static_pointer_cast<BaseScene>(s.shared_from_this());
    if (!s.Find("PuzzleMatchManagerHook")) s.AddChild(MakeSceneHook());
}

std::shared_ptr<eng::Node> PuzzleMatchManager::MakeSceneHook() {
    return std::make_shared<ManagerHook>();
}

BaseScene* PuzzleMatchManager::scene() const {
    auto s = scene_.lock();
    return s && !s->IsDestroyed() ? s.get() : nullptr;
}

// ---- interstitial schedule -----------------------------------------------------------------

eng::Task PuzzleMatchManager::GetIntInfo() {
    startDic.clear();
    intervaltDic.clear();
    currTimes.clear();
    eng::log::Info("开始获取插屏信息协程");
    co_await eng::Wait(0.5);
    walking_ = true;
    for (walkIndex_ = 0; walkIndex_ < intIds.size(); ++walkIndex_) {
        // The host answers into one shared slot, so an answer belongs to whichever key the walk
        // stands at when it arrives; the 0.15 s spacing keeps the requests apart.
        host::AdControl::Instance().GetAdIntExtraParams(intIds[walkIndex_],
                                                        [this](const std::string& answer) {
                                                            if (!walking_ || walkIndex_ >= intIds.size())
                                                                return;  // the walk is over: ignored
                                                            const std::string& key = intIds[walkIndex_];
                                                            RecordIntAnswer(key, answer);
                                                            currTimes[key] = 0;
                                                        });
        co_await eng::Wait(0.15);
    }
    walking_ = false;
}

void PuzzleMatchManager::RecordIntAnswer(const std::string& key, const std::string& answer) {
    eng::log::Info("{}插屏信息：{}", key, answer);
    if (answer.empty()) return;
    if (answer.size() == 1) {
        if (IsDigit(answer[0]) && !intervaltDic.contains(key)) intervaltDic[key] = answer[0] - '0';
    } else if (answer.size() == 3) {
        if (!IsDigit(answer[0]) || !IsDigit(answer[2])) return;
        if (!startDic.contains(key)) startDic[key] = answer[0] - '0';
        if (!intervaltDic.contains(key)) intervaltDic[key] = answer[2] - '0';
    }
}

bool PuzzleMatchManager::HaveIntAd(const std::string& key, int /*level*/) {
    bool scheduled = std::find(intIds.begin(), intIds.end(), key) != intIds.end();
    auto interval = intervaltDic.find(key);
    if (scheduled && interval != intervaltDic.end()) {
        int count = ++currTimes[key];
        return interval->second != 0 && count % interval->second == 0;
    }
    host::AdControl::Instance().GetAdIntExtraParams(
        key, [this, key](const std::string& answer) { RecordIntAnswer(key, answer); });
    return false;
}

int PuzzleMatchManager::IsIntAD(const std::string& key, int level) const {
    if (std::find(intIds.begin(), intIds.end(), key) == intIds.end()) return -1;
    auto start = startDic.find(key);
    if (start == startDic.end() || start->second >= level) return -1;
    auto interval = intervaltDic.find(key);
    return interval == intervaltDic.end() ? -1 : interval->second;
}

int PuzzleMatchManager::GetStartId(const std::string& key) const {
    auto start = startDic.find(key);
    return start == startDic.end() ? -1 : start->second;
}

// ---- helpers -------------------------------------------------------------------------------

eng::Vec2 PuzzleMatchManager::WorldToUGUI(eng::Vec2 world) const {
    auto* s = scene();
    if (!s) return {};
    eng::Vec2 sp = s->camera.WorldToScreen(world);
    float w = float(s->camera.screen.width), h = float(s->camera.screen.height);
    if (w <= 0 || h <= 0) return {};
    // Screen pixels grow downwards; canvas units grow upwards.
    float sy = h - sp.y;
    return {(sp.x - w / 2) / w * s->canvas->size.x, (sy - h / 2) / h * s->canvas->size.y};
}

// ---- back key and pause --------------------------------------------------------------------

void PuzzleMatchManager::OnBackKey() {
    auto* s = scene();
    if (!s) return;
    host::AdControl::Instance().ShowIntAd("exit_game");
    s->OpenPopup("Popups/ExitPopup");
    ShowVedioingFor1s();
}

void PuzzleMatchManager::ShowVedioingFor1s() {
    player::MyGameInfo::instance().isVedioing = true;
    EndVedioingIn1s();
}

void PuzzleMatchManager::EndVedioingIn1s() {
    StartSequence(ClearVedioingLater(), "isVedioing 1 s");
}

eng::Task PuzzleMatchManager::ClearVedioingLater() {
    co_await eng::Wait(1);
    player::MyGameInfo::instance().isVedioing = false;
}

void PuzzleMatchManager::OnApplicationPause(bool paused) {
    if (paused) {
        eng::log::Info("进入后台");
        return;
    }
    if (!player::MyGameInfo::instance().isVedioing) onComeBack();
}

}  // namespace ui
