// The frame loop and everything it steps: game time, sequences, tweens, input, sound, the
// random source, resources, the main-thread queue and the current scene. One per World.
//
// A frame (Step) runs in this order: advance time; run work posted from other threads;
// dispatch UI presses and clicks; update the scene's nodes; resume sequences; step tweens;
// resume end-of-frame sequences; apply queued scene changes and deferred work; clear the
// frame's input flags. Drawing happens outside Step and never changes game state.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameTime.h"
#include "engine/Input.h"
#include "engine/MainQueue.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"

namespace eng {

class Engine {
  public:
    Engine(std::string assetsDir, uint64_t seed);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    GameTime time;
    Scheduler scheduler{time};
    TweenManager tweens{time};
    Input input;
    Audio audio;
    Resources resources;
    Random random;
    MainQueue mainQueue;
    // Visual-only animations (bursts, floating scores, tile wobbles and blinks) are played.
    // Autoplay turns them off, since nobody sees them there: they then skip to their end state
    // at the time they would have ended. No rule may read or wait on them.
    bool effects = true;

    // One frame of `dt` seconds.
    void Step(double dt);
    // Steps frames of `frameDt` until `seconds` of real time have passed (a test's or the
    // runner's advance); with a time scale of 1 that is the same amount of game time.
    void Advance(double seconds, double frameDt = 1.0 / 60.0);

    Scene* CurrentScene() const { return scene_.get(); }
    std::shared_ptr<Scene> CurrentSceneShared() const { return scene_; }
    // Queued: the switch happens at the change point of the current frame.
    void LoadScene(std::string name);
    void SetScene(std::shared_ptr<Scene> scene);
    // Applies a queued scene switch now (start-up, before the first frame).
    void ApplyPendingChanges();
    // Runs at the change point of this frame (or the next, when called after it).
    void Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

    void SetScreen(ScreenSize s);
    ScreenSize Screen() const { return screen_; }

    // A frame-counted timer of the game asks to be woken by this game time at the latest;
    // kept for the current frame only, so it is asked again every frame it still counts.
    void RequestWakeAt(double gameTime);
    // Whether the next frame must run at once (something animates or waits on frames);
    // otherwise the seconds of real time until something is due (infinity: nothing is).
    bool NeedsFrame() const;
    double SecondsUntilWake() const;

    // Fired after a pause change reached the scene.
    Event<bool> onApplicationPause;
    // Fired last in every frame, after its scene changes: where a frame's batched work (the
    // analytics save) is done. Listening asks for no frames.
    Event<> onFrameEnd;
    // The window layer asked to quit (the exit popup's confirm, or closing the window).
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

  private:
    void DispatchPointer();

    std::shared_ptr<Scene> scene_;
    std::shared_ptr<Scene> pendingScene_;
    std::string pendingSceneName_;
    std::vector<std::function<void()>> deferred_;
    std::weak_ptr<Node> pressed_;
    ScreenSize screen_;
    double wakeAtNext_ = std::numeric_limits<double>::infinity();
    bool quitRequested_ = false;
};

}  // namespace eng
