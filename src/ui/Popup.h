// The base of every popup: a node placed on the scene's canvas in front of its own panel.
// A popup closes itself (Close), which lets its scene take it and its panel off the stacks.
// Layout is built when the popup is created (it "wakes"); buttons are connected in Start.
#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Observable.h"

namespace ui {

class BaseScene;

class Popup : public eng::Node {
  public:
    Popup();

    BaseScene* parentScene = nullptr;
    eng::Event<> onOpen;
    eng::Event<> onClose;

    // Called once when the popup is on the canvas, after the open callback; connects buttons.
    virtual void Start();
    void Close();

    // True once Start ran.
    bool Started() const { return started_; }

  private:
    friend class BaseScene;
    bool started_ = false;
    // Whether parentScene still lives: a popup kept alive elsewhere must not reach a scene
    // that has been left.
    std::weak_ptr<eng::Node> parentAlive_;
};

}  // namespace ui
