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

// Only while the target lives: Step and Kill look first, so the start-value readers and the
// setters below hold their node by a plain pointer.
void Tween::Apply(float linearT) {
    if (!apply_ && begin_) apply_ = begin_();
    if (apply_) apply_(Evaluate(ease_, linearT));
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

void Tween::Step(double now) {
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
    if (const double rate = TickRate(); rate > 0) {
        // Sampled on the tick grid, so the look is the same whatever the frames in between.
        // The grid counts from the clock's zero, not from the tween's start: slow looks whose
        // rates divide each other then change on the same frames, and the idle game wakes
        // once for all of them instead of once for each.
        const double tick = std::floor((now + kTimeEpsilon) * rate) / rate;
        plays = std::max(0.0, tick - (now + kTimeEpsilon - elapsed)) / duration_;
    }
    auto index = static_cast<long long>(plays);
    float t = static_cast<float>(plays - static_cast<double>(index));
    if (loopType_ == LoopType::Yoyo && index % 2 == 1) t = 1.f - t;
    Apply(t);
}

double Tween::NextChange(double now) const {
    const double start = (clock_ == Clock::Game ? createdGame_ : createdReal_) + delay_;
    const double elapsed = now - start + kTimeEpsilon;
    if (elapsed < 0) return start;
    const double rate = TickRate();
    if (rate <= 0 || duration_ <= 0) return now;
    double next = (std::floor((now + kTimeEpsilon) * rate) + 1) / rate;
    // The end of the last loop comes on time, not on the next tick.
    if (loops_ >= 0) next = std::min(next, start + duration_ * loops_);
    return next;
}

TweenPtr TweenManager::Make(const std::shared_ptr<Node>& node, double duration,
                            std::function<std::function<void(float)>()> begin) {
    auto t = std::make_shared<Tween>();
    t->target_ = node;
    t->targetRaw_ = node.get();
    t->hasTarget_ = node != nullptr;
    t->duration_ = duration;
    t->begin_ = std::move(begin);
    t->createdGame_ = time_.Now(Clock::Game);
    t->createdReal_ = time_.Now(Clock::Real);
    if (node) ++node->tweenCount_;
    tweens_.push_back(t);
    return t;
}

TweenPtr TweenManager::Move(const std::shared_ptr<Node>& node, Vec2 to, double duration) {
    return Make(node, duration, [n = node.get(), to]() -> std::function<void(float)> {
        Vec2 from = n->WorldPosition();
        return [n, from, to](float e) { n->SetWorldPosition(Mix(from, to, e)); };
    });
}

TweenPtr TweenManager::MoveLocal(const std::shared_ptr<Node>& node, Vec2 to, double duration) {
    return Make(node, duration, [n = node.get(), to]() -> std::function<void(float)> {
        Vec2 from = n->position;
        return [n, from, to](float e) { n->position = Mix(from, to, e); };
    });
}

TweenPtr TweenManager::MoveY(const std::shared_ptr<Node>& node, float toY, double duration) {
    return Make(node, duration, [n = node.get(), toY]() -> std::function<void(float)> {
        float from = n->position.y;
        return [n, from, toY](float e) { n->position.y = Mix(from, toY, e); };
    });
}

TweenPtr TweenManager::Path(const std::shared_ptr<Node>& node, std::vector<Vec2> points, double duration) {
    return Make(node, duration, [n = node.get(), points = std::move(points)]() -> std::function<void(float)> {
        std::vector<Vec2> pts;
        pts.push_back(n->WorldPosition());
        pts.insert(pts.end(), points.begin(), points.end());
        // Constant speed along the polyline.
        std::vector<float> cum{0};
        for (size_t i = 1; i < pts.size(); ++i) cum.push_back(cum.back() + (pts[i] - pts[i - 1]).Length());
        return [n, pts, cum](float e) {
            if (pts.size() == 1 || cum.back() <= 0) {
                n->SetWorldPosition(pts.back());
                return;
            }
            float d = e * cum.back();
            size_t i = 1;
            while (i + 1 < pts.size() && cum[i] < d) ++i;
            float seg = cum[i] - cum[i - 1];
            float t = seg > 0 ? (d - cum[i - 1]) / seg : 1.f;
            n->SetWorldPosition(Mix(pts[i - 1], pts[i], t));
        };
    });
}

TweenPtr TweenManager::Rotate(const std::shared_ptr<Node>& node, float to, double duration) {
    return Make(node, duration, [n = node.get(), to]() -> std::function<void(float)> {
        float from = n->rotation;
        return [n, from, to](float e) { n->rotation = Mix(from, to, e); };
    });
}

TweenPtr TweenManager::Scale(const std::shared_ptr<Node>& node, Vec2 to, double duration) {
    return Make(node, duration, [n = node.get(), to]() -> std::function<void(float)> {
        Vec2 from = n->scale;
        return [n, from, to](float e) { n->scale = Mix(from, to, e); };
    });
}

TweenPtr TweenManager::ColorTo(const std::shared_ptr<Node>& node, Color to, double duration) {
    return Make(node, duration, [n = node.get(), to]() -> std::function<void(float)> {
        Color from = n->color;
        return [n, from, to](float e) { n->color = Mix(from, to, e); };
    });
}

TweenPtr TweenManager::Fade(const std::shared_ptr<Node>& node, float toAlpha, double duration) {
    return Make(node, duration, [n = node.get(), toAlpha]() -> std::function<void(float)> {
        float from = n->color.a;
        return [n, from, toAlpha](float e) { n->color.a = Mix(from, toAlpha, e); };
    });
}

TweenPtr TweenManager::Value(float from, float to, double duration, std::function<void(float)> setter,
                             const std::shared_ptr<Node>& owner) {
    return Make(owner, duration, [from, to, setter = std::move(setter)]() -> std::function<void(float)> {
        return [from, to, setter](float e) { setter(Mix(from, to, e)); };
    });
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
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        Tween* t = tweens_[i].get();
        if (!t->dead_) t->Step(time_.Now(t->clock_));
    }
    updating_ = false;
    killedWhileUpdating_.clear();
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
        if (t->NextChange(now) <= now) return true;
    }
    return false;
}

double TweenManager::NextWake(Clock clock) const {
    double next = std::numeric_limits<double>::infinity();
    for (auto& t : tweens_)
        if (!t->dead_ && t->clock_ == clock) next = std::min(next, t->NextChange(time_.Now(clock)));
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
