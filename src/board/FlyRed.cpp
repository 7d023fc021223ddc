#include "board/FlyRed.h"

#include <cmath>

#include "board/ObjectPool.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "ui/Pictures.h"

namespace board {

namespace {
struct FlyTargetsHolder {
    FlyRed::Targets targets;
};
}  // namespace

FlyRed::Targets& FlyRed::SharedTargets() {
    return core::World::Current().Get<FlyTargetsHolder>().targets;
}

FlyRed::FlyRed(bool pig) : eng::Node(pig ? "FlyPig" : "FlyRed") {
    size = {70, 70};
    // Coins fly to the red-envelope balance, savings to the piggy bank.
    image = Create<eng::Sprite>("image", eng::Shape::Circle, eng::Vec2{76, 76}, eng::Color::White());
    image->picture = pig ? ui::pictures::kPiggyBank : ui::pictures::kCoin;
}

void FlyRed::OnEnable() {
    image->SetActive(true);
    starPos = position;
}

void FlyRed::StartAnimation(bool ispig) {
    auto& t = SharedTargets();
    Fly(ispig ? t.redPos : t.endPos, eng::Ease::Linear);
}

void FlyRed::StartPigAnimation() {
    Fly(SharedTargets().pigPos, eng::Ease::InBack);
}

void FlyRed::StartPos(float x, float y, float) {
    Fly({x, y}, eng::Ease::InBack);
}

void FlyRed::Fly(eng::Vec2 to, eng::Ease ease) {
    auto& tweens = core::World::Current().Engine().tweens;
    auto self = std::static_pointer_cast<FlyRed>(shared_from_this());
    std::weak_ptr<FlyRed> weak = self;
    landed_ = false;
    image->SetActive(true);
    scale = {0, 0};
    tweens.Scale(self, {1, 1}, 0.5)->SetVisualOnly();
    const eng::Vec2 from = position;
    // Moves in whole canvas units, as the counters' pictures are pixel-aligned.
    tweens
        .Value(
            0, 1, 1.0,
            [weak, from, to](float k) {
                if (auto s = weak.lock()) {
                    auto p = eng::Lerp(from, to, k);
                    s->position = {std::round(p.x), std::round(p.y)};
                }
            },
            self)
        ->SetEase(ease)
        .SetDelay(0.5)
        .SetVisualOnly()
        .OnComplete([weak] {
            auto s = weak.lock();
            if (!s) return;
            s->image->SetActive(false);
            s->position = s->starPos;
            s->landed_ = true;
            // Landed icons go back to their pool at once rather than at the next level start,
            // so a level with many envelopes does not keep growing the pool.
            if (auto* pooled = dynamic_cast<Pooled*>(s.get()); pooled && pooled->pool)
                pooled->pool->ReturnObject(*s);
        });
}

}  // namespace board
