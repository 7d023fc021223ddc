#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Node.h"

namespace eng {
namespace {
constexpr double kTimeEpsilon = 1e-6;

// Lerp that lands exactly on the target at the end: a + (b - a) * 1 can miss b by a rounding
// step, and a tile that should sit on its cell would sit a hair off it.
template <class T>
T Mix(T a, T b, float e) {
    return e == 1.f ? b : Lerp(a, b, e);
}
}  // namespace

double TickAtOrBefore(double t, double perSecond) {
    return std::floor((t + kTimeEpsilon) * perSecond) / perSecond;
}

double TickAfter(double t, double perSecond) {
    return (std::floor((t + kTimeEpsilon) * perSecond) + 1) / perSecond;
}

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InBack: {
            constexpr float s = 1.70158f;
            return t * t * ((s + 1) * t - s);
        }
    }
    return t;
}

bool Tween::TargetGone() const {
    if (!hasTarget_) return false;
    // Tweens run on the main thread only: a node not expired now lives until this thread lets
    // it go, so its flag is read through the plain pointer (no reference-count traffic).
    return target_.expired() || targetRaw_->IsDestroyed();
}

// Only while the target lives: Step and Kill look first, so the start values and the setters
// below reach their node through the plain pointer.
void Tween::Begin() {
    begun_ = true;
    Node* n = targetRaw_;
    switch (kind_) {
        case Kind::Move:
            fromV_ = n->WorldPosition();
            break;
        case Kind::MoveLocal:
            fromV_ = n->position;
            break;
        case Kind::MoveY:
            fromF_ = n->position.y;
            break;
        case Kind::Path: {
            path_.insert(path_.begin(), n->WorldPosition());
            // Constant speed along the polyline.
            pathLength_.assign(1, 0.f);
            for (size_t i = 1; i < path_.size(); ++i)
                pathLength_.push_back(pathLength_.back() + (path_[i] - path_[i - 1]).Length());
            break;
        }
        case Kind::Rotate:
            fromF_ = n->rotation;
            break;
        case Kind::Scale:
            fromV_ = n->scale;
            break;
        case Kind::Colour:
            fromC_ = n->color;
            break;
        case Kind::Fade:
            fromF_ = n->color.a;
            break;
        case Kind::Value:
            break;  // from and to are given
    }
}

void Tween::Apply(float linearT) {
    if (!begun_) Begin();
    const float e = Evaluate(ease_, linearT);
    Node* n = targetRaw_;
    switch (kind_) {
        case Kind::Move:
            n->SetWorldPosition(Mix(fromV_, toV_, e));
            break;
        case Kind::MoveLocal:
            n->position = Mix(fromV_, toV_, e);
            break;
        case Kind::MoveY:
            n->position.y = Mix(fromF_, toF_, e);
            break;
        case Kind::Path: {
            if (path_.size() == 1 || pathLength_.back() <= 0) {
                n->SetWorldPosition(path_.back());
                break;
            }
            float d = e * pathLength_.back();
            size_t i = 1;
            while (i + 1 < path_.size() && pathLength_[i] < d) ++i;
            float seg = pathLength_[i] - pathLength_[i - 1];
            float t = seg > 0 ? (d - pathLength_[i - 1]) / seg : 1.f;
            n->SetWorldPosition(Mix(path_[i - 1], path_[i], t));
            break;
        }
        case Kind::Rotate:
            n->rotation = Mix(fromF_, toF_, e);
            break;
        case Kind::Scale:
            n->scale = Mix(fromV_, toV_, e);
            break;
        case Kind::Colour:
            n->color = Mix(fromC_, toC_, e);
            break;
        case Kind::Fade:
            n->color.a = Mix(fromF_, toF_, e);
            break;
        case Kind::Value:
            if (setter_) setter_(Mix(fromF_, toF_, e));
            break;
    }
}

void Tween::Finish() {
    dead_ = true;
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (done) done();
}

void Tween::Kill(bool complete) {
    if (dead_) return;
    if (complete && !TargetGone()) {
        // The end of the last loop: a yoyo with an even number of plays ends where it began.
        bool atStart = loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
        Apply(atStart ? 0.f : 1.f);
        Finish();
        return;
    }
    dead_ = true;
    onComplete_ = nullptr;
}

void Tween::Step(double now, bool looksCollapsed) {
    if (dead_) return;
    if (TargetGone()) {
        Kill();
        return;
    }
    // The same tolerance as timed waits: thirty frames of 1/60 s are half a second, even
    // though their floating-point sum falls a hair short of 0.5.
    double elapsed = now - (clock_ == Clock::Game ? createdGame_ : createdReal_) - delay_ + kTimeEpsilon;
    if (elapsed < 0) return;
    started_ = true;
    if (duration_ <= 0) {
        Apply(1.f);
        Finish();
        return;
    }
    double plays = elapsed / duration_;
    if (loops_ >= 0 && plays >= loops_) {
        Kill(true);
        return;
    }
    if (visualOnly_ && looksCollapsed) return;
    if (const double rate = TickRate(); rate > 0) {
        // Sampled on the tick grid, so the look is the same whatever the frames in between.
        // The grid counts from the clock's zero, not from the tween's start: slow looks whose
        // rates divide each other then change on the same frames, and the idle game wakes
        // once for all of them instead of once for each.
        const double tick = TickAtOrBefore(now, rate);
        plays = std::max(0.0, tick - (now + kTimeEpsilon - elapsed)) / duration_;
    }
    auto index = static_cast<long long>(plays);
    float t = static_cast<float>(plays - static_cast<double>(index));
    if (loopType_ == LoopType::Yoyo && index % 2 == 1) t = 1.f - t;
    Apply(t);
}

double Tween::NextChange(double now, bool looksCollapsed) const {
    const double start = (clock_ == Clock::Game ? createdGame_ : createdReal_) + delay_;
    const double elapsed = now - start + kTimeEpsilon;
    if (elapsed < 0) return start;
    if (visualOnly_ && looksCollapsed && duration_ > 0)
        return loops_ < 0 ? std::numeric_limits<double>::infinity() : start + duration_ * loops_;
    const double rate = TickRate();
    if (rate <= 0 || duration_ <= 0) return now;
    double next = TickAfter(now, rate);
    // The end of the last loop comes on time, not on the next tick.
    if (loops_ >= 0) next = std::min(next, start + duration_ * loops_);
    return next;
}

TweenPtr TweenManager::Make(const std::shared_ptr<Node>& node, double duration, Tween::Kind kind) {
    auto t = std::make_shared<Tween>();
    t->target_ = node;
    t->targetRaw_ = node.get();
    t->hasTarget_ = node != nullptr;
    t->kind_ = kind;
    t->duration_ = duration;
    t->createdGame_ = time_.Now(Clock::Game);
    t->createdReal_ = time_.Now(Clock::Real);
    if (node) ++node->tweenCount_;
    tweens_.push_back(t);
    return t;
}

TweenPtr TweenManager::Move(const std::shared_ptr<Node>& node, Vec2 to, double duration) {
    auto t = Make(node, duration, Tween::Kind::Move);
    t->toV_ = to;
    return t;
}

TweenPtr TweenManager::MoveLocal(const std::shared_ptr<Node>& node, Vec2 to, double duration) {
    auto t = Make(node, duration, Tween::Kind::MoveLocal);
    t->toV_ = to;
    return t;
}

TweenPtr TweenManager::MoveY(const std::shared_ptr<Node>& node, float toY, double duration) {
    auto t = Make(node, duration, Tween::Kind::MoveY);
    t->toF_ = toY;
    return t;
}

TweenPtr TweenManager::Path(const std::shared_ptr<Node>& node, std::vector<Vec2> points, double duration) {
    auto t = Make(node, duration, Tween::Kind::Path);
    t->path_ = std::move(points);
    return t;
}

TweenPtr TweenManager::Rotate(const std::shared_ptr<Node>& node, float to, double duration) {
    auto t = Make(node, duration, Tween::Kind::Rotate);
    t->toF_ = to;
    return t;
}

TweenPtr TweenManager::Scale(const std::shared_ptr<Node>& node, Vec2 to, double duration) {
    auto t = Make(node, duration, Tween::Kind::Scale);
    t->toV_ = to;
    return t;
}

TweenPtr TweenManager::ColorTo(const std::shared_ptr<Node>& node, Color to, double duration) {
    auto t = Make(node, duration, Tween::Kind::Colour);
    t->toC_ = to;
    return t;
}

TweenPtr TweenManager::Fade(const std::shared_ptr<Node>& node, float toAlpha, double duration) {
    auto t = Make(node, duration, Tween::Kind::Fade);
    t->toF_ = toAlpha;
    return t;
}

TweenPtr TweenManager::Value(float from, float to, double duration, std::function<void(float)> setter,
                             const std::shared_ptr<Node>& owner) {
    auto t = Make(owner, duration, Tween::Kind::Value);
    t->fromF_ = from;
    t->toF_ = to;
    t->setter_ = std::move(setter);
    return t;
}

void TweenManager::KillAll(const Node* node, bool complete) {
    // By index over the tweens that exist now, without copying the list: this runs for every
    // recycled tile and burst piece, most of which have no tween left. Tweens an on-complete
    // callback adds are left alone.
    if (!node || node->tweenCount_ == 0) return;
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        if (tweens_[i]->dead_ || !tweens_[i]->hasTarget_ || tweens_[i]->targetRaw_ != node) continue;
        auto t = tweens_[i];
        if (t->target_.lock().get() == node) t->Kill(complete);
    }
}

void TweenManager::KillEverything() {
    auto snapshot = std::move(tweens_);
    tweens_.clear();
    for (auto& t : snapshot) {
        t->Kill();
        Forget(*t);
    }
    // Called from a tween's callback, the tweens live until the frame's stepping has ended.
    if (updating_) killedWhileUpdating_.insert(killedWhileUpdating_.end(), snapshot.begin(), snapshot.end());
}

void TweenManager::Forget(const Tween& t) {
    if (!t.hasTarget_) return;
    if (auto n = t.target_.lock(); n && n->tweenCount_ > 0) --n->tweenCount_;
}

void TweenManager::Update() {
    // Tweens created by an on-complete callback start counting from the next frame: the walk
    // stops at the tweens that existed when it began. Nothing but KillEverything removes from
    // the list before the sweep below, so indices stay valid without copying the list.
    // A callback may grow the list and move its pointers, but a tween itself stays where it is
    // (KillEverything keeps it alive meanwhile), so it is stepped through a plain pointer.
    const size_t n = tweens_.size();
    updating_ = true;
    bool anyDead = false;
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        Tween* t = tweens_[i].get();
        if (!t->dead_) t->Step(time_.Now(t->clock_), looksCollapsed_);
        anyDead = anyDead || t->dead_;
    }
    updating_ = false;
    killedWhileUpdating_.clear();
    // Most frames end nothing. A tween made and killed by callbacks within this frame (past the
    // walked ones) is swept in the next frame's, unseen meanwhile: every reader skips the dead.
    if (!anyDead) return;
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](auto& t) {
                                     if (!t->dead_) return false;
                                     Forget(*t);
                                     return true;
                                 }),
                  tweens_.end());
}

bool TweenManager::AnyActive() const {
    return std::any_of(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->dead_; });
}

bool TweenManager::WantsNextFrame() const {
    for (auto& t : tweens_) {
        if (t->dead_) continue;
        double now = time_.Now(t->clock_);
        if (t->NextChange(now, looksCollapsed_) <= now) return true;
    }
    return false;
}

double TweenManager::NextWake(Clock clock) const {
    double next = std::numeric_limits<double>::infinity();
    for (auto& t : tweens_)
        if (!t->dead_ && t->clock_ == clock)
            next = std::min(next, t->NextChange(time_.Now(clock), looksCollapsed_));
    return next;
}

size_t TweenManager::ActiveCount() const {
    return std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->dead_; });
}

std::vector<TweenPtr> TweenManager::TweensOf(const Node* node) const {
    std::vector<TweenPtr> out;
    for (auto& t : tweens_)
        if (!t->dead_ && t->hasTarget_ && t->target_.lock().get() == node) out.push_back(t);
    return out;
}

}  // namespace eng
