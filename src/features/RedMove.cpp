/*
 * Runs the flight from the enable and disable hooks: showing starts a move and a shrink tween side
 * by side, and hiding kills both and puts the saved start back.
 */
#include "features/RedMove.h"

#include "core/World.h"
#include "engine/Engine.h"
#include "ui/Pictures.h"

namespace features {
namespace {
using core::Eng;
}  // namespace

RedMove::RedMove() : eng::Sprite("RedMove", eng::Shape::Image, {200, 250}, eng::Color::White()) {
    picture = ui::pictures::kRedEnvelopes[0];
}

void RedMove::Init() {
    // The start is saved before hiding, because hiding can run OnDisable, which writes these
    // values back.
    defScale = scale;
    defPos = WorldPosition();
    SetActive(false);
}

void RedMove::Play() {
    SetActive(false);
    SetActive(true);
}

void RedMove::OnEnable() {
    auto goal = target.lock();
    if (!goal) return;
    auto self = shared_from_this();
    std::weak_ptr<eng::Node> weak = self;
    move_ = Eng().tweens.Move(self, goal->WorldPosition(), kSeconds);
    move_->SetEase(eng::Ease::Linear);
    shrink_ = Eng().tweens.Scale(self, {0, 0}, kSeconds);
    shrink_->SetEase(eng::Ease::Linear).OnComplete([weak] {
        if (auto s = weak.lock()) s->SetActive(false);
    });
}

void RedMove::OnDisable() {
    // Both tweens are stopped before Restore, or they could overwrite the restored values.
    if (move_) move_->Kill();
    if (shrink_) shrink_->Kill();
    move_.reset();
    shrink_.reset();
    Restore();
}

void RedMove::Restore() {
    scale = defScale;
    SetWorldPosition(defPos);
}

}  // namespace features
