/*
 * Polls the back key on each update and acts only while the parent is the engine's current scene,
 * so watchers on other scenes ignore the press.
 */
#include "ui/BackKey.h"

#include "core/World.h"
#include "host/AdControl.h"
#include "player/MyGameInfo.h"
#include "ui/BaseScene.h"

namespace ui {

void BackKeyWatcher::Update(double) {
    auto& engine = core::World::Current().Engine();
    if (!engine.input.BackPressed()) return;
    auto* scene = dynamic_cast<BaseScene*>(Parent());
    if (!scene || scene != engine.CurrentScene()) return;
    host::AdControl::Instance().ShowIntAd("exit_game");
    scene->OpenPopup("Popups/ExitPopup");
    player::MyGameInfo::instance().isVedioing = true;
    StartSequence(ClearVedioingLater(), "back key");
}

// Runs as a sequence, so the wait does not hold up Update.
eng::Task BackKeyWatcher::ClearVedioingLater() {
    co_await eng::Wait(1.0);
    player::MyGameInfo::instance().isVedioing = false;
}

}  // namespace ui
