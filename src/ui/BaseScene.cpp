#include "ui/BaseScene.h"

#include "core/World.h"
#include "engine/Log.h"

namespace ui {

Popup::Popup() { raycastTarget = true; }

void Popup::Start() {
    started_ = true;
    onOpen.Invoke();
    core::World::Current().Engine().audio.Play("功能弹窗开启音效");
}

void Popup::Close() {
    onClose.Invoke();
    core::World::Current().Engine().audio.Play("功能弹窗关闭音效");
    if (parentScene && !parentScene->IsDestroyed()) parentScene->ClosePopup();
    Destroy();
}

BaseScene::BaseScene(std::string name) : eng::Scene(std::move(name)) {}

void BaseScene::OpenPopup(const std::string& path, Opened onOpened, bool darken) {
    StartSequence(OpenPopupAsync(path, std::move(onOpened), darken, false), "OpenPopup " + path);
    OnOpenPopup();
}

void BaseScene::OpenGuide(const std::string& path, Opened onOpened, bool darken) {
    StartSequence(OpenPopupAsync(path, std::move(onOpened), darken, true), "OpenGuide " + path);
}

eng::Task BaseScene::OpenPopupAsync(std::string path, Opened onOpened, bool darken, bool guide) {
    auto& engine = core::World::Current().Engine();
    auto node = engine.resources.Instantiate(path);
    if (!node) co_return;
    auto popup = std::dynamic_pointer_cast<Popup>(node);
    if (!popup) {
        eng::log::Error("resource '{}' is not a popup", path);
        co_return;
    }
    if (!guide) {
        auto panel = std::make_shared<eng::Sprite>("Panel", eng::Shape::Rect, eng::Vec2{}, eng::Color::Black(0));
        panel->stretch = true;
        panel->raycastTarget = true;  // blocks presses on what lies below, even when clear
        if (darken) panel->color.a = 0.8f;
        canvas->AddChild(panel);
        currentPanels.push_back(panel);
    }
    canvas->AddChild(popup);
    popup->parentScene = guide ? nullptr : this;
    if (onOpened) onOpened(*popup);
    if (!guide) {
        currentPopups.push_back(popup);
        popupPaths_.push_back(path);
    }
    popup->Start();
}

void BaseScene::CloseCurrentPopup() {
    if (currentPopups.empty()) return;
    auto top = currentPopups.back();
    if (top && !top->IsDestroyed()) top->Close();
}

void BaseScene::ClosePopup() {
    OnClosePopup();
    if (currentPopups.empty()) return;
    currentPopups.pop_back();
    if (!popupPaths_.empty()) popupPaths_.pop_back();
    if (!currentPanels.empty()) {
        auto panel = currentPanels.back();
        currentPanels.pop_back();
        if (panel) panel->Destroy();
    }
}

void BaseScene::ShowText(const std::string& text) {
    auto& engine = core::World::Current().Engine();
    auto msg = std::make_shared<eng::Label>("ShowText", text, 44);
    msg->size = {900, 80};
    canvas->AddChild(msg);
    engine.tweens.MoveLocal(msg, msg->position + eng::Vec2{0, 150}, 1.0)->OnComplete([w = std::weak_ptr(msg)] {
        if (auto m = w.lock()) m->visible = false;
    });
    std::weak_ptr<eng::Node> weak = msg;
    engine.tweens.Value(0, 1, 2.5, [](float) {}, msg)->OnComplete([weak] {
        if (auto m = weak.lock()) m->Destroy();
    });
}

std::vector<std::string> BaseScene::OpenPopupPaths() const { return popupPaths_; }

}  // namespace ui
