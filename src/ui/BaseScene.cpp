#include "ui/BaseScene.h"

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "host/AdControl.h"
#include "host/WeChatContral.h"
#include "platform/Database.h"
#include "ui/KeyboardNav.h"
#include "ui/PopupKit.h"
#include "ui/PuzzleMatchManager.h"
#include "ui/ShowText.h"

namespace ui {
namespace {
using core::Eng;

// Keeps the settings button in the top-right corner whatever the screen's height.
class CornerButton : public eng::Button {
  public:
    CornerButton() : eng::Button("btnSetting", {112, 112}, eng::Color::Hex(0x6a4bc4)) {
        shape = eng::Shape::Circle;
        outline = eng::Color::Hex(0xffffff, 0.85f);
        outlineWidth = 4;
        auto l = Create<eng::Label>("Text", "设置", 34.f, eng::Color::White());
        l->size = {112, 50};
        l->bold = true;
    }
    void Update(double) override {
        if (auto* p = Parent()) position = {p->size.x * 0.5f - 80, p->size.y * 0.5f - 80};
    }
};
// Tells the player once per run, on the first screen that stays, that progress cannot reach
// the save file right now (the game keeps it and keeps trying; see platform::Database).
class SavingNotice : public eng::Node {
  public:
    explicit SavingNotice(BaseScene& scene) : eng::Node("SavingNotice"), scene_(scene) {}
    void Update(double) override {
        // The loading scene is gone within a second, and its messages with it.
        if (scene_.name == "LoadingScene") return;
        if (core::World::Current().Db().TakeSavingTroubleNotice()) scene_.ShowText(BaseScene::kSavingTrouble);
    }

  private:
    BaseScene& scene_;
};

}  // namespace

// The WeChat service's messages ("登陆成功") show on whichever scene is in front.
REDTILE_ON_CREATE(host::WeChatContral, [](host::WeChatContral& wechat) {
    wechat.onShowText.Add([](const std::string& text) {
        if (auto* scene = BaseScene::Current()) scene->ShowText(text);
    });
});

Popup::Popup() {
    SetRaycastTarget(true);
}

void Popup::Start() {
    started_ = true;
    onOpen.Invoke();
    Eng().audio.Play("功能弹窗开启音效");
}

void Popup::Close() {
    // A second close would take the popup above it off the stack instead.
    if (IsDestroyed()) return;
    // The scene's reference goes with the stack entry: keep this popup until its close is done.
    auto self = weak_from_this().lock();
    closing_ = true;
    onClose.Invoke();
    Eng().audio.Play("功能弹窗关闭音效");
    auto scene = parentAlive_.lock();
    if (parentScene && scene && !scene->IsDestroyed()) parentScene->ClosePopup(this);
    Destroy();
    host::AdControl::Instance().HideBanner();
    // Last: a flow waiting for this close may open the next dialog at once.
    closed_.Fire();
}

void Popup::OnDestroyed() {
    if (!closing_) closed_.Fire();
}

bool Popup::AutoplayAction(const AutoplayChoice&) {
    Close();
    return true;
}

BaseScene::BaseScene(std::string name) : eng::Scene(std::move(name)) {
    settingsButton = std::make_shared<CornerButton>();
    settingsButton->order = kPopupOrder - 1;
    settingsButton->onClick.Add([this] { OpenPopup("Popups/SettingPopup"); });
    canvas->AddChild(settingsButton);
    // The application manager sees the back key through this, and learns the scene is in front.
    AddChild(ui::PuzzleMatchManager::MakeSceneHook());
    AddChild(std::make_shared<SavingNotice>(*this));
    keyboard = std::make_shared<KeyboardNav>(*this);
    AddChild(keyboard);
}

BaseScene* BaseScene::Current() {
    return dynamic_cast<BaseScene*>(Eng().CurrentScene());
}

std::shared_ptr<Popup> BaseScene::OpenPopup(const std::string& path, Opened onOpened, bool darken) {
    auto popup = Present(path, darken, false, {}, onOpened);
    OnOpenPopup();
    return popup;
}

void BaseScene::OpenGuide(const std::string& path, Opened onOpened, bool darken) {
    Present(path, darken, true, {}, onOpened);
}

bool BaseScene::CanOpen(const std::string& path) {
    return Eng().resources.HasPrefab(path);
}

// Popups are built by registered factories, so a popup is "loaded" as soon as it is asked for
// and is on the stack when OpenPopup returns.
std::shared_ptr<Popup> BaseScene::Present(const std::string& path, bool darken, bool guide,
                                          const std::function<bool(Popup&)>& accepts,
                                          const Opened& onOpened) {
    auto& resources = Eng().resources;
    if (!resources.HasPrefab(path)) {
        eng::log::Error("cannot open '{}': nothing is registered under that path", path);
        return nullptr;
    }
    auto node = resources.Instantiate(path);
    auto popup = std::dynamic_pointer_cast<Popup>(node);
    if (!popup) {
        eng::log::Error("resource '{}' is not a popup", path);
        return nullptr;
    }
    if (accepts && !accepts(*popup)) {
        eng::log::Error("'{}' is not the kind of popup its caller expects", path);
        return nullptr;
    }
    if (!guide) {
        auto panel = MakeFullScreenPanel();
        panel->order = kPopupOrder;
        if (darken) panel->color.a = 0.8f;
        canvas->AddChild(panel);
        currentPanels.push_back(panel);
    }
    popup->order = kPopupOrder;
    canvas->AddChild(popup);
    if (!guide) {
        popup->parentScene = this;
        popup->parentAlive_ = weak_from_this();
    }
    if (onOpened) onOpened(*popup);
    if (!guide) {
        currentPopups.push_back(popup);
        popupPaths_.push_back(path);
    }
    popup->Start();
    return popup;
}

void BaseScene::CloseCurrentPopup() {
    if (currentPopups.empty()) return;
    auto top = currentPopups.back();
    if (top && !top->IsDestroyed()) top->Close();
}

void BaseScene::ClosePopup(const Popup* closing) {
    OnClosePopup();
    if (currentPopups.empty()) return;
    // A popup under another one may close first (a task list closed after it opened the
    // wheel): its own entry and panel go, not the top's, or the wheel would lose its panel
    // and stay on the stack of a dialog that is gone.
    size_t at = currentPopups.size() - 1;
    for (size_t i = currentPopups.size(); closing && i-- > 0;)
        if (currentPopups[i].get() == closing) {
            at = i;
            break;
        }
    currentPopups.erase(currentPopups.begin() + static_cast<std::ptrdiff_t>(at));
    if (at < popupPaths_.size()) popupPaths_.erase(popupPaths_.begin() + static_cast<std::ptrdiff_t>(at));
    if (at < currentPanels.size()) {
        auto panel = currentPanels[at];
        currentPanels.erase(currentPanels.begin() + static_cast<std::ptrdiff_t>(at));
        if (panel) panel->Destroy();
    }
}

void BaseScene::ShowText(const std::string& text) {
    auto node = Eng().resources.Instantiate("Popups/ShowText");
    auto msg = std::dynamic_pointer_cast<ui::ShowText>(node);
    if (!msg) return;
    msg->order = kMessageOrder;
    canvas->AddChild(msg);
    msg->StartAnimation();
    msg->SetText(text);
    if (shownTexts_.size() < 1000) shownTexts_.push_back(text);
    // Its own timer, not the rise's: a message is gone 2.5 s after it was shown whatever
    // else is shown meanwhile.
    Eng()
        .tweens
        .Value(
            0, 1, 2.5, [](float) {}, msg)
        ->OnComplete([w = std::weak_ptr<eng::Node>(msg)] {
            if (auto m = w.lock()) m->Destroy();
        });
}

std::vector<std::string> BaseScene::OpenPopupPaths() const {
    return popupPaths_;
}

Popup* BaseScene::FindOpenPopup(const std::string& path) const {
    for (size_t i = popupPaths_.size(); i-- > 0;)
        if (popupPaths_[i] == path && i < currentPopups.size() && !currentPopups[i]->IsDestroyed())
            return currentPopups[i].get();
    return nullptr;
}

std::vector<std::string> BaseScene::TakeShownTexts() {
    return std::exchange(shownTexts_, {});
}

}  // namespace ui
