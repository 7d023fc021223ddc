// A World with the scripted host and a bare scene in front, and a press on its canvas through
// the real input path (press in one frame, release in the next): for popups and overlays.
#pragma once

#include <memory>

#include "engine/Engine.h"
#include "support/HostWorld.h"
#include "ui/BaseScene.h"

namespace testing_support {

struct SceneWorld {
    HostWorld w;
    std::shared_ptr<ui::BaseScene> scene = std::make_shared<ui::BaseScene>("Test");
    SceneWorld() {
        w.Engine().SetScene(scene);
        w.Engine().ApplyPendingChanges();
    }
    void Press(eng::Vec2 canvasPoint) {
        auto p = scene->canvas->CanvasToScreen(canvasPoint);
        w.Engine().input.PointerDown(p);
        w.Engine().Step(1.0 / 60);
        w.Engine().input.PointerUp(p);
        w.Engine().Step(1.0 / 60);
    }
};

}  // namespace testing_support
