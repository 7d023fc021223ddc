// The base of every object on a board: a tile sprite tagged "Block" with a highlight child
// ("HLight"), spawn and explode events, the removal claim, and an animator whose triggers
// ("Reset", "SuggestedMatch", "NoMatches", "Falling") play as tweens. Instances come from the
// scene's pools (ObjectPool) and go back to them; the scene's grid only points at them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "board/ObjectPool.h"
#include "engine/Node.h"
#include "engine/Observable.h"
#include "engine/Tween.h"

namespace board {

class Block;

class TileEntity : public eng::Sprite, public Pooled {
  public:
    // Hears every fired trigger (the scene records them for the scenario runner).
    using TriggerSink = std::function<void(TileEntity&, const std::string&)>;

    TileEntity();

    eng::Event<> onSpawn;
    eng::Event<> onExplode;
    bool isRemoveing = false;
    TriggerSink triggerSink;

    void Spawn() { onSpawn.Invoke(); }
    void Explode() { onExplode.Invoke(); }

    virtual Block* AsBlock() { return nullptr; }
    virtual const Block* AsBlock() const { return nullptr; }

    // Fires an animator trigger: "SuggestedMatch" blinks until the next trigger, "NoMatches"
    // shakes, "Falling" settles with a squash, "Reset" puts the tile back at rest.
    void SetTrigger(const std::string& trigger);
    // The highlight shown while the tile is chosen by a prop or claimed by a removal.
    eng::Sprite& HLight() const { return *hlight_; }
    void ShowHighlight(bool on);

    // A position tween to a world point; a newer move replaces an unfinished one.
    void MoveTo(eng::Vec2 world, double seconds, eng::Ease ease);
    const eng::TweenPtr& MoveTween() const { return move_; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    void AtRest();
    // The tile and its symbol drawn on whole pixels (while it moves).
    void SnapToPixels(bool on);
    std::shared_ptr<eng::Sprite> hlight_;
    eng::TweenPtr anim_;
    eng::TweenPtr move_;
};

}  // namespace board
