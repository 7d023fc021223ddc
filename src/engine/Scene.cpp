#include "engine/Scene.h"

namespace eng {

Scene::Scene(std::string n) : Node(std::move(n)) {
    worldRoot = Create<Node>("World");
    canvas = Create<Canvas>();
    canvas->order = 1000;  // UI over the world
}

void Scene::SetScreen(ScreenSize s) {
    const bool changed = s.width != camera.screen.width || s.height != camera.screen.height;
    camera.SetScreen(s);
    canvas->SetScreen(s);
    if (changed && started) OnScreenChanged();
}

Node* Scene::HitTestUI(Vec2 screen) const {
    Vec2 p = canvas->ScreenToCanvas(screen);
    // The last drawn hit wins. The scene, its canvas and its world root keep identity
    // transforms, so canvas units are the world space the walk starts from.
    return canvas->LastHitInDrawOrder(p, Node::HitFilter{canvas.get(), true, std::nullopt});
}

Node* Scene::HitTest(Vec2 screen, std::string_view worldTag) const {
    if (Node* ui = HitTestUI(screen)) return ui;
    return HitTestWorld(screen, worldTag);
}

Node* Scene::HitTestWorld(Vec2 screen, std::string_view worldTag) const {
    return worldRoot->LastHitInDrawOrder(camera.ScreenToWorld(screen),
                                         Node::HitFilter{nullptr, false, worldTag});
}

}  // namespace eng
