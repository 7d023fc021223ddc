/*
 * Passes the scene name straight to the current World's engine.
 */
#include "ui/Transition.h"

#include "core/World.h"
#include "engine/Engine.h"

namespace ui {

void Transition::LoadLevel(const std::string& scene, float, eng::Color) {
    core::World::Current().Engine().LoadScene(scene);
}

}  // namespace ui
