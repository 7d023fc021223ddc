// Tweens of a node's position, rotation, scale, colour and of any float value, in the manner
// the game's animations are described: a duration, an ease, an optional delay and loops, a
// path through points, kill, complete-now and an on-complete callback. A tween holds its node
// weakly: once the node is destroyed the tween is killed and never touches it again.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/GameTime.h"
#include "engine/Math.h"

namespace eng {

class Node;

enum class Ease { Linear, InQuad, OutQuad, InBack };
enum class LoopType { Restart, Yoyo };

// The ease curve at t in [0, 1]: 0 at 0 and 1 at 1 for every ease.
float Evaluate(Ease ease, float t);

// The grid slow looks step on: ticks at whole multiples of 1/perSecond of their clock, so
// looks whose rates divide each other change on the same frames. A time within a microsecond
// below a tick counts as on it (thirty frames of 1/60 s are half a second).
double TickAtOrBefore(double t, double perSecond);
double TickAfter(double t, double perSecond);  // the first tick later than t

class Tween {
  public:
    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& SetDelay(double seconds) {
        delay_ = seconds;
        return *this;
    }
    // loops: how many times it plays in all; -1 (any negative) plays for ever; 0 plays once,
    // like 1, as the game's animation settings mean it.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
        loops_ = loops == 0 ? 1 : loops;
        loopType_ = type;
        return *this;
    }
    Tween& SetClock(Clock c) {
        clock_ = c;
        return *this;
    }
    // A slow look (a blink, a glow) need not change every frame: it then shows its value only
    // at steps of 1/perSecond of its clock (a grid shared by all slow looks, so that rates that
    // divide each other step together), and the frame loop may sleep in between.
    // 0, the default, follows every frame, except for a tween that loops for ever: a look that
    // never ends (a nod, a spin) steps kEndlessSteps times a second unless given a rate, so an
    // idle screen showing one does not keep the game awake at the full frame rate.
    static constexpr double kEndlessSteps = 20;
    Tween& SetTickRate(double perSecond) {
        tickRate_ = perSecond > 0 ? perSecond : 0;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    // A look no rule reads or waits on (a spin, a glow, a flying icon, a score counting up):
    // while the engine's effects are off (autoplay) it holds still and jumps to its end, on-
    // complete and all, on the very frame it would have ended, so every rule sees the same
    // frames as with effects on. An endless look then never moves.
    Tween& SetVisualOnly() {
        visualOnly_ = true;
        return *this;
    }

    // Stops the tween where it is; with complete, jumps to the end first (and calls on-complete).
    void Kill(bool complete = false);
    // Jumps to the end of the last loop and calls on-complete.
    void Complete() { Kill(true); }
    bool IsActive() const { return !dead_; }
    bool IsPlaying() const { return !dead_ && started_; }
    const Node* Target() const { return target_.lock().get(); }
    double Duration() const { return duration_; }

  private:
    friend class TweenManager;
    bool TargetGone() const;
    // looksCollapsed: the engine's effects are off (see SetVisualOnly).
    void Step(double now, bool looksCollapsed);
    // When, on its clock, this tween next shows something new: `now` while it follows every
    // frame, its start while it waits out its delay, its next tick when it is slow, its end
    // when it is a look held still.
    double NextChange(double now, bool looksCollapsed) const;
    double TickRate() const { return tickRate_ > 0 ? tickRate_ : loops_ < 0 ? kEndlessSteps : 0; }
    void Apply(float linearT);
    // Reads the start values the first time the tween shows something (after its delay).
    void Begin();
    void Finish();

    // What is tweened, so that one allocation (the tween itself) serves every kind but a
    // float value's setter and a path's points.
    enum class Kind : uint8_t { Move, MoveLocal, MoveY, Path, Rotate, Scale, Colour, Fade, Value };

    std::weak_ptr<Node> target_;
    // The target through a plain pointer: for finding a node's tweens without locking every
    // one, and for the setters, which run only after Step or Kill saw the target alive.
    Node* targetRaw_ = nullptr;
    bool hasTarget_ = false;
    Kind kind_ = Kind::Value;
    bool begun_ = false;
    bool visualOnly_ = false;
    // Start and end: a position or scale in the vectors, a colour in the colours, a single
    // value (y, degrees, alpha, a float value) in the floats.
    Vec2 fromV_, toV_;
    Color fromC_, toC_;
    float fromF_ = 0, toF_ = 0;
    std::function<void(float)> setter_;  // Value
    std::vector<Vec2> path_;             // Path: the points, then the start prepended on Begin
    std::vector<float> pathLength_;      // Path: length along the polyline up to each point
    double duration_ = 0;
    double delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    Clock clock_ = Clock::Game;
    double tickRate_ = 0;
    std::function<void()> onComplete_;
    double createdGame_ = 0;
    double createdReal_ = 0;
    bool started_ = false;
    bool dead_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

class TweenManager {
  public:
    explicit TweenManager(const GameTime& time) : time_(time) {}

    TweenPtr Move(const std::shared_ptr<Node>& node, Vec2 to, double duration);       // world position
    TweenPtr MoveLocal(const std::shared_ptr<Node>& node, Vec2 to, double duration);  // local position
    TweenPtr MoveY(const std::shared_ptr<Node>& node, float toLocalY, double duration);
    TweenPtr Path(const std::shared_ptr<Node>& node, std::vector<Vec2> worldPoints, double duration);
    TweenPtr Rotate(const std::shared_ptr<Node>& node, float toDegrees, double duration);
    TweenPtr Scale(const std::shared_ptr<Node>& node, Vec2 to, double duration);
    TweenPtr ColorTo(const std::shared_ptr<Node>& node, Color to, double duration);
    TweenPtr Fade(const std::shared_ptr<Node>& node, float toAlpha, double duration);
    // A float value; with an owner node the tween dies with it.
    TweenPtr Value(float from, float to, double duration, std::function<void(float)> setter,
                   const std::shared_ptr<Node>& owner = nullptr);

    // Kills every tween of the node (not of its children); complete jumps them to the end.
    void KillAll(const Node* node, bool complete = false);
    void KillEverything();
    void Update();

    size_t ActiveCount() const;
    bool AnyActive() const;
    // Whether a tween shows something new in the very next frame.
    bool WantsNextFrame() const;
    // Visual-only tweens hold still until they end (the engine sets this from its effects).
    void SetLooksCollapsed(bool collapsed) { looksCollapsed_ = collapsed; }
    // The time on `clock` at which a tween next shows something new (infinity: none).
    double NextWake(Clock clock) const;
    std::vector<TweenPtr> TweensOf(const Node* node) const;

  private:
    TweenPtr Make(const std::shared_ptr<Node>& node, double duration, Tween::Kind kind);
    // A tween leaves its node's count when it is swept from the list.
    static void Forget(const Tween& t);
    const GameTime& time_;
    std::vector<TweenPtr> tweens_;
    bool updating_ = false;
    bool looksCollapsed_ = false;
    std::vector<TweenPtr> killedWhileUpdating_;
};

}  // namespace eng
