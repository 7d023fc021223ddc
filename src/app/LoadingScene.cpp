/*
 * Runs the start-up screen: the constructor builds the title, the progress bar and a hidden login
 * button, and Start calls the start-up services in a fixed order before LoadGame begins the bar's
 * fill. When the fill completes, OnProgressFull switches to GameScene and sends the tuning request
 * with the project id that LoadGame stored. A finished login also calls LoadGame, so fill_ and
 * switched_ together keep the fill and the scene switch from happening twice.
 */
#include "app/LoadingScene.h"

#include "app/CheckConfigUpdate.h"
#include "app/GameTitle.h"
#include "app/ServerConfigRequest.h"
#include "app/ServerTimeInit.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "host/AdControl.h"
#include "host/UmengDisMgr.h"
#include "host/WeChatContral.h"
#include "net/GameClock2.h"
#include "net/HttpRequester.h"
#include "ui/Pictures.h"
#include "ui/PuzzleMatchManager.h"
#include "ui/Transition.h"

REDTILE_SCENE("LoadingScene", app::LoadingScene);

namespace app {
namespace {
using core::Eng;
constexpr float kProgressStart = 0.1f;
}  // namespace

LoadingScene::LoadingScene() : ui::BaseScene("LoadingScene") {
    background = eng::Color::Hex(0x3a1450);
    auto title = canvas->Create<eng::Label>("txtTitle", kGameTitle, 88, eng::Color::Hex(0xffe08a));
    title->bold = true;
    title->size = {1000, 120};
    title->position = {0, 360};

    auto logo =
        canvas->Create<eng::Sprite>("imgLogo", eng::Shape::Star, eng::Vec2{340, 340}, eng::Color::White());
    logo->picture = ui::pictures::kRedEnvelopes[0];
    logo->position = {0, 40};

    imgPro = canvas->Create<eng::ImageFill>("imgPro", eng::Vec2{760, 44}, eng::Color::Hex(0xffc233));
    imgPro->position = {0, -420};
    imgPro->fillAmount = kProgressStart;
    auto hint = canvas->Create<eng::Label>("txtLoading", "正在加载…", 40, eng::Color::White());
    hint->size = {760, 60};
    hint->position = {0, -360};

    btnLogin = canvas->Create<eng::Button>("btnLogin", eng::Vec2{420, 120}, eng::Color::Hex(0x2fb24c));
    btnLogin->position = {0, -600};
    btnLogin->Create<eng::Label>("Text", "微信登录", 48, eng::Color::White())->size = {400, 100};
    btnLogin->SetActive(false);
    txtLogining = canvas->Create<eng::Label>("txtLogining", "登录中…", 40, eng::Color::White());
    txtLogining->size = {600, 60};
    txtLogining->position = {0, -600};
    txtLogining->SetActive(false);
}

void LoadingScene::Awake() {
    ServerTimeInit::Instance().LoadingStarted();
    net::GameClock2::AutoRun();
    host::UmengDisMgr::Instance().CountOnPeoples("FirstEnterLoading");
}

void LoadingScene::Start() {
    ui::BaseScene::Start();
    // No settings while loading: a mode chosen there would leave before the bar fills, and
    // the tuning request goes out only with the loading screen's own switch.
    settingsButton->SetActive(false);
    Awake();
    ui::PuzzleMatchManager::instance().RegisterScene(*this);
    btnLogin->onClick.Add([this] { OnLogin(); });
    host::WeChatContral::Instance().mInit();
    // The check runs on its own sequence, and the fill started next does not wait for it, so the
    // scene may change while a download is still going.
    CheckConfigUpdate::Instance().Run();
    LoadGame();
}

void LoadingScene::LoadGame() {
    // The id is read before the early return, so even a call that starts no fill refreshes it for
    // the tuning request.
    id = host::AdControl::Instance().GetAppid();
    if (switched_ || (fill_ && fill_->IsActive()))
        return;  // a login ending during the fill starts no second one
    // The fill goes on from the bar's current amount: from 0.1 to 1 in one second, thus 0.55 after
    // half a second. The setter holds the bar weakly, so the tween's callback does not keep a
    // destroyed scene's bar alive.
    fill_ = Eng().tweens.Value(
        imgPro->fillAmount, 1.f, 1.0,
        [w = std::weak_ptr(imgPro)](float v) {
            if (auto p = w.lock()) p->fillAmount = v;
        },
        imgPro);
    fill_->SetEase(eng::Ease::Linear).OnComplete([this] { OnProgressFull(); });
}

void LoadingScene::OnProgressFull() {
    // Set before the switch, so a login answered from here on finds the flag in LoadGame and
    // starts no second fill.
    switched_ = true;
    ui::Transition::LoadLevel("GameScene");
    ServerConfigRequest::Send(net::ServerUrl(), id);
}

void LoadingScene::OnLeave() {
    ServerTimeInit::Instance().LoadingLeft();
}

void LoadingScene::OnLogin() {
    txtLogining->SetActive(true);
    btnLogin->SetActive(false);
    isLoging = true;
    host::UmengDisMgr::Instance().CountOnPeoples("wechat_click");
    // The login answer may come after the scene is gone. The callback must test this weak pointer
    // before it touches any member through `this`.
    std::weak_ptr<eng::Node> self = shared_from_this();
    host::WeChatContral::Instance().Login([this, self](bool) {
        if (self.expired()) return;
        isLoging = false;
        LoadGame();
    });
}

// Showing the button also ends the repeating notice of CheckAgain; hiding it leaves that loop
// running.
void LoadingScene::SetLogin(bool show) {
    btnLogin->SetActive(show);
    if (show && tween) {
        tween->Kill();
        tween.reset();
    }
}

void LoadingScene::CheckAgain() {
    ShowText("连网失败，请检测网络状态！");
    // The tween changes nothing and serves as a 1.5 s timer: on completion CheckAgain runs again,
    // so the notice returns until SetLogin(true) kills the tween.
    tween = Eng().tweens.Value(
        0, 10, 1.5, [](float) {}, canvas);
    tween->SetEase(eng::Ease::Linear).OnComplete([this] { CheckAgain(); });
}

}  // namespace app
