#include "engine/Scene.h"

#include <vector>

namespace eng {

Scene::Scene(std::string n) : Node(std::move(n)) {
    worldRoot = Create<Node>("World");
    canvas = Create<Canvas>();
    canvas->order = 1000;  // UI over the world
}

void Scene::SetScreen(ScreenSize s) {
    camera.screen = s;
    canvas->SetScreen(s);
}

Node* Scene::HitTestUI(Vec2 screen) const {
    Vec2 p = canvas->ScreenToCanvas(screen);
    // Drawing order is front-to-back reversed: the last drawn hit wins.
    Node* hit = nullptr;
    canvas->ForEachInDrawOrder([&](Node& n) {
        if (&n == canvas.get() || !n.raycastTarget || !n.visible) return;
        // The scene, its canvas and its world root keep identity transforms, so canvas
        // units are the space ContainsWorldPoint works in.
        if (n.ContainsWorldPoint(p)) hit = &n;
    });
    return hit;
}

Node* Scene::HitTest(Vec2 screen, std::string_view worldTag) const {
    if (Node* ui = HitTestUI(screen)) return ui;
    Vec2 w = camera.ScreenToWorld(screen);
    Node* hit = nullptr;
    worldRoot->ForEachInDrawOrder([&](Node& n) {
        if (n.tag == worldTag && n.visible && n.ContainsWorldPoint(w)) hit = &n;
    });
    return hit;
}

}  // namespace eng
