/*
 * Runs the game's frames in a fixed order and carries out scene changes near the end of each.
 * Requests to switch scenes or defer work only fill queues; Step empties them after nodes,
 * sequences and tweens have run, so a scene is not torn down while its own tree is being updated.
 * Between frames, the queues and clocks decide how long the caller may wait.
 */
#include "engine/Engine.h"

#include <limits>

#include "engine/Log.h"

namespace eng {
namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
}

Engine::Engine(std::string assetsDir, uint64_t seed) : resources(std::move(assetsDir)), random(seed) {
    SetActiveScheduler(&scheduler);
}

// The scene goes first, while the tweens and scheduler still exist. The active scheduler is
// cleared only if it is still this one, as another Engine may have installed its own since.
Engine::~Engine() {
    if (scene_) scene_->Destroy();
    scene_.reset();
    pendingScene_.reset();
    tweens.KillEverything();
    if (Scheduler::Current() == &scheduler) SetActiveScheduler(nullptr);
}

void Engine::SetScreen(ScreenSize s) {
    screen_ = s;
    if (scene_) scene_->SetScreen(s);
}

// The last request wins: this drops a scene queued by SetScene, and SetScene clears the name.
void Engine::LoadScene(std::string name) {
    pendingSceneName_ = std::move(name);
    pendingScene_.reset();
}

void Engine::SetScene(std::shared_ptr<Scene> scene) {
    pendingScene_ = std::move(scene);
    pendingSceneName_.clear();
}

void Engine::ApplyPendingChanges() {
    // Moved out first, so a function that calls Defer queues for the next pass instead of growing
    // the list being walked. A switch it requests is still picked up below.
    auto deferred = std::move(deferred_);
    deferred_.clear();
    for (auto& fn : deferred) fn();

    std::shared_ptr<Scene> next = std::move(pendingScene_);
    pendingScene_.reset();
    if (!pendingSceneName_.empty()) {
        next = resources.CreateScene(pendingSceneName_);
        if (!next) log::Error("cannot switch to scene '{}'", pendingSceneName_);
        pendingSceneName_.clear();
    }
    if (!next) return;
    if (scene_) {
        scene_->OnLeave();
        scene_->Destroy();  // its popups, sequences and tweens go with it
    }
    scene_ = std::move(next);
    scene_->SetScreen(screen_);
    if (!scene_->started) {
        scene_->started = true;
        scene_->Start();
    }
}

void Engine::DispatchPointer() {
    if (!scene_) return;
    if (input.GetMouseButtonDown()) {
        Node* hit = scene_->HitTestUI(input.MousePosition());
        pressed_.reset();
        if (hit) {
            pressed_ = hit->weak_from_this();
            hit->OnPointerDown();
        }
    }
    if (input.GetMouseButtonUp()) {
        auto pressed = pressed_.lock();
        pressed_.reset();
        if (pressed && !pressed->IsDestroyed()) {
            pressed->OnPointerUp();
            // Tested after OnPointerUp, which may have changed the tree; a click needs the release
            // over the node that took the press.
            Node* hit = scene_->HitTestUI(input.MousePosition());
            if (hit == pressed.get() && pressed->ActiveInHierarchy()) pressed->OnClick();
        }
    }
}

void Engine::Step(double dt) {
    tweens.SetLooksCollapsed(!effects);
    time.Advance(dt);
    wakeAtNext_ = kInf;
    mainQueue.Drain();
    if (scene_ && input.PauseChanged()) {
        scene_->OnApplicationPause(input.Paused());
        onApplicationPause.Invoke(input.Paused());
    }
    DispatchPointer();
    if (scene_) scene_->UpdateTree(time.delta);
    scheduler.UpdatePhase();
    tweens.Update();
    scheduler.EndOfFramePhase();
    ApplyPendingChanges();
    input.EndFrame();
    onFrameEnd.Invoke();
}

void Engine::Advance(double seconds, double frameDt) {
    // Counted on real time, so a paused game (time scale 0) still gets its frames.
    if (!(frameDt > 0)) frameDt = 1.0 / 60.0;
    // The slack absorbs rounding in the summed steps, which could otherwise cost an extra frame.
    // Steps are whole: 0.05 s at 0.02 runs three and ends at 0.06.
    double end = time.realTotal + seconds - 1e-9;
    while (time.realTotal < end) Step(frameDt);
}

void Engine::RequestWakeAt(double gameTime) {
    wakeAtNext_ = std::min(wakeAtNext_, gameTime);
}

bool Engine::NeedsFrame() const {
    return tweens.WantsNextFrame() || scheduler.WantsNextFrame() || !mainQueue.Empty() ||
           !deferred_.empty() || pendingScene_ || !pendingSceneName_.empty() || input.AnyThisFrame() ||
           wakeAtNext_ <= time.total;
}

double Engine::SecondsUntilWake() const {
    if (NeedsFrame()) return 0;
    double due = std::min({scheduler.NextWake(Clock::Game), wakeAtNext_, tweens.NextWake(Clock::Game)});
    double real = std::min(scheduler.NextWake(Clock::Real), tweens.NextWake(Clock::Real));
    // Turns game time into real seconds: due at 14, now 10, scale 2 gives 2. A scale of 0 counts
    // as 1 to avoid dividing by zero.
    double scale = time.timeScale > 0 ? time.timeScale : 1;
    double game = due == kInf ? kInf : (due - time.total) / scale;
    double r = real == kInf ? kInf : real - time.realTotal;
    return std::max(0.0, std::min(game, r));
}

}  // namespace eng
