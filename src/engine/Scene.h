// A scene: the root of one screen, with a world layer seen through the board camera and a
// UI canvas drawn over it. The engine keeps one current scene; game scenes derive from this.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Camera.h"
#include "engine/Node.h"

namespace eng {

class Scene : public Node {
  public:
    explicit Scene(std::string name = {});

    std::shared_ptr<Node> worldRoot;
    std::shared_ptr<Canvas> canvas;
    Camera camera;
    Color background = Color::Hex(0x2b1a4a);

    // Called once, in the frame the scene becomes current, before its first update.
    virtual void Start() {}
    // Called when another scene replaces it.
    virtual void OnLeave() {}
    // The application was paused (true) or resumed (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The window changed shape after the scene started (the camera and canvas already follow).
    virtual void OnScreenChanged() {}

    void SetScreen(ScreenSize s);
    ScreenSize Screen() const { return camera.screen; }

    // The topmost UI raycast target under a screen point, or null.
    Node* HitTestUI(Vec2 screen) const;
    // UI first: the topmost UI raycast target under the point if there is one; otherwise the
    // frontmost active world node with the tag whose bounds hold the point; otherwise null.
    Node* HitTest(Vec2 screen, std::string_view worldTag) const;
    // The world part of HitTest alone: the frontmost active world node with the tag, or null.
    Node* HitTestWorld(Vec2 screen, std::string_view worldTag) const;

    bool started = false;
};

}  // namespace eng
