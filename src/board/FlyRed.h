// A coin icon that flies from a point of the level screen to one of the HUD's counters: the
// red-envelope balance, the piggy bank, the level end, or any given point. The board's
// reward animations (RedAnim2, PigAnim, PosAnim) take these icons from the scene's RedPool
// and PigPool and start them; the targets are published by the HUD when the level starts.
#pragma once

#include <memory>

#include "board/ObjectPool.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Tween.h"

namespace board {

class FlyRed : public eng::Node, public Pooled {
  public:
    // The counters the icons fly to, in the HUD's canvas space; shared by every icon of a world.
    struct Targets {
        eng::Vec2 endPos;
        eng::Vec2 pigPos;
        eng::Vec2 redPos;
    };
    static Targets& SharedTargets();

    // pig: the piggy-bank coin (pink), otherwise the red-envelope coin.
    explicit FlyRed(bool pig = false);

    std::shared_ptr<eng::Sprite> image;
    eng::Vec2 starPos;

    // To redPos when ispig is true, otherwise to endPos; linear.
    void StartAnimation(bool ispig);
    // To pigPos, pulling back first.
    void StartPigAnimation();
    // To (x, y), pulling back first.
    void StartPos(float x, float y, float z = 0);

    void OnEnable() override;
    // The flight has landed (or none was started).
    bool Landed() const { return landed_; }

  private:
    void Fly(eng::Vec2 to, eng::Ease ease);
    bool landed_ = true;
};

}  // namespace board
