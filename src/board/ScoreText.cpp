#include "board/ScoreText.h"

#include "core/World.h"
#include "engine/Engine.h"

namespace board {

ScoreText::ScoreText() : eng::Label("ScoreText", "", 44, eng::Color::Hex(0xffe66b)) {
    bold = true;
    order = 10;
}

void ScoreText::Play(const std::string& t) {
    text = t;
    color.a = 1;
    auto& tweens = core::World::Current().Engine().tweens;
    auto self = shared_from_this();
    eng::TweenPtr last;
    if (core::World::Current().Engine().effects) {
        // A fading number reads the same at half the frame rate, and a removal's frames then
        // follow only what must stay smooth (falling tiles).
        tweens.MoveLocal(self, position + eng::Vec2{0, 90}, kSeconds)
            ->SetEase(eng::Ease::OutQuad)
            .SetTickRate(kSteps);
        last = tweens.Fade(self, 0.f, kSeconds);
        last->SetEase(eng::Ease::InQuad).SetTickRate(kSteps);
    } else {
        // Nobody sees it: only the way home is kept, at the same time.
        last = tweens.Value(
            0.f, 1.f, kSeconds, [](float) {}, self);
        last->SetVisualOnly();
    }
    last->OnComplete([w = weak_from_this()] {
        auto n = w.lock();
        if (!n) return;
        auto* s = static_cast<ScoreText*>(n.get());
        if (s->pool) s->pool->ReturnObject(*s);
    });
}

void ScoreText::OnDisable() {
    // A pop-up taken back early (a level reset) must not be sent home again by its old tweens.
    core::World::Current().Engine().tweens.KillAll(this);
}

}  // namespace board
