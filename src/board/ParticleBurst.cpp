#include "board/ParticleBurst.h"

#include <cmath>
#include <numbers>

#include "core/World.h"
#include "engine/Engine.h"

namespace board {

ParticleBurst::ParticleBurst(eng::Color color, int pieces, float radius, float pieceSize)
    : eng::Node("Burst"), radius_(radius) {
    order = 50;
    for (int i = 0; i < pieces; ++i) {
        auto piece = Create<eng::Sprite>("Piece", i % 2 ? eng::Shape::Diamond : eng::Shape::Circle,
                                         eng::Vec2{pieceSize, pieceSize}, color);
        piece->rotation = float(i) * 360.f / float(pieces);
        // Flying, shrinking and fading at thirty steps a second, each step at a sub-pixel place
        // and size would be a new picture to rasterise; on whole pixels the looks come round.
        piece->pixelSnap = true;
    }
}

ParticleBurst::Flight ParticleBurst::DrawFlight(eng::Random& random, int i, int n) {
    float angle = 2.f * std::numbers::pi_v<float> * (float(i) + random.Range(0.f, 0.6f)) / float(n);
    return {angle, random.Range(0.7f, 1.1f)};
}

void ParticleBurst::PassUnseen(eng::Random& random, int pieces) {
    for (int i = 0; i < pieces; ++i) DrawFlight(random, i, pieces);
}

void ParticleBurst::Play() {
    auto& engine = core::World::Current().Engine();
    auto self = shared_from_this();
    const auto& kids = Children();
    for (size_t i = 0; i < kids.size(); ++i) {
        auto& piece = kids[i];
        // Drawn either way: the random source moves on the same with or without effects.
        const Flight flight = DrawFlight(engine.random, int(i), int(kids.size()));
        const float angle = flight.angle, dist = radius_ * flight.dist;
        if (!engine.effects) continue;
        piece->position = {0, 0};
        piece->scale = {1, 1};
        piece->opacity = 1;
        // The pieces fly, shrink and fade at half the frame rate: a look of a few pixels that
        // lasts a moment reads the same, and each of its steps is a new picture to rasterise.
        engine.tweens.MoveLocal(piece, {std::cos(angle) * dist, std::sin(angle) * dist}, kSeconds)
            ->SetEase(eng::Ease::OutQuad)
            .SetTickRate(kPieceSteps);
        engine.tweens
            .Value(
                1.f, 0.f, kSeconds,
                [p = piece.get()](float v) {
                    p->opacity = v;
                    p->scale = {0.4f + 0.6f * v, 0.4f + 0.6f * v};
                },
                piece)
            ->SetTickRate(kPieceSteps);
    }
    // Home when the pieces have faded; a burst reset with its pool meanwhile is left alone.
    engine.tweens
        .Value(
            0.f, 1.f, kSeconds, [](float) {}, self)
        ->SetVisualOnly()
        .OnComplete([w = weak_from_this()] {
            auto n = w.lock();
            if (!n) return;
            auto* b = static_cast<ParticleBurst*>(n.get());
            if (b->pool) b->pool->ReturnObject(*b);
        });
}

void ParticleBurst::OnDisable() {
    // A burst taken back early (a level reset) must not be sent home again by its old tweens.
    auto& tweens = core::World::Current().Engine().tweens;
    tweens.KillAll(this);
    for (auto& piece : Children()) tweens.KillAll(piece.get());
}

}  // namespace board
