// Timed sequences: the game rules' step lists ("do A; wait 0.1 s; do B") written as C++20
// coroutines. A sequence is started by a SequenceOwner (a scene, a node, a feature object)
// and dies with it: StopAll() ends every sequence of an owner, and destroying the owner
// stops them too, so a sequence never outlives the object whose state it touches.
//
//   eng::Task Removal(...) {
//       DoA();
//       co_await eng::Wait(0.1);
//       DoB();
//   }
//   owner.StartSequence(Removal(...), "removal");
//
// A Task may co_await another Task; the child runs as part of the same sequence.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/GameTime.h"

namespace eng {

class Scheduler;
struct SequenceState;

class Task {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            // Hands control back to the awaiting task, unless the sequence was stopped (or a
            // step threw) meanwhile: then nothing after this point runs.
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    // Awaiting a child task runs it inside the awaiting sequence.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    void await_resume() noexcept {}

  private:
    friend class Scheduler;
    explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

// What a suspended sequence waits for.
struct WakeCondition {
    enum class Kind { None, Time, NextFrame, EndOfFrame, Until };
    Kind kind = Kind::None;
    Clock clock = Clock::Game;
    double until = 0;            // Time: resume once the clock reaches this
    uint64_t afterFrame = 0;     // resume in a frame later than this (EndOfFrame: this frame or later)
    std::function<bool()> pred;  // Until: resume in the first update where it holds
};

struct SequenceState : std::enable_shared_from_this<SequenceState> {
    std::string name;
    Task root;
    std::coroutine_handle<> resumePoint;  // innermost suspended coroutine of this sequence
    WakeCondition wake;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

// Owns sequences; stops all of them when it is destroyed.
class SequenceOwner {
  public:
    SequenceOwner() = default;
    SequenceOwner(const SequenceOwner&) = delete;
    SequenceOwner& operator=(const SequenceOwner&) = delete;
    virtual ~SequenceOwner() { StopAll(); }

    // Runs the task at once up to its first wait; answers false when it already finished.
    bool StartSequence(Task task, std::string name = {});
    void StopAll();
    // Sequences of this owner that have not finished.
    size_t RunningCount() const;
    std::vector<std::string> RunningNames() const;
    // Whether a sequence of this name has not finished (no list made: asked every frame).
    bool IsRunning(std::string_view name) const;

  private:
    std::vector<std::shared_ptr<SequenceState>> sequences_;
};

// Steps every live sequence; one per engine. Sequences are resumed in two phases of a frame:
// the update phase (time, next frame, conditions) and the end of the frame.
class Scheduler {
  public:
    explicit Scheduler(const GameTime& time) : time_(time) {}
    ~Scheduler();

    void UpdatePhase();
    void EndOfFramePhase();

    // The earliest game or real time at which a waiting sequence wakes; 0 when some sequence
    // wants the very next frame; infinity when nothing waits on time.
    double NextWake(Clock clock) const;
    bool WantsNextFrame() const;
    size_t LiveCount() const { return live_.size(); }

    static Scheduler* Current();
    static SequenceState* CurrentSequence();
    const GameTime& Time() const { return time_; }

  private:
    friend class SequenceOwner;
    friend class Signal;
    void Launch(const std::shared_ptr<SequenceState>& s);
    void Resume(const std::shared_ptr<SequenceState>& s);
    void Stop(const std::shared_ptr<SequenceState>& s);
    void Sweep();

    const GameTime& time_;
    std::vector<std::shared_ptr<SequenceState>> live_;
};

// A one-time event sequences can wait for (a dialog closed, a video answered). Fire() resumes
// every sequence waiting on it at once, inside the call, so what follows the event runs before
// the next frame's input; a sequence stopped meanwhile is not resumed. Waiting costs no frames:
// the headless runner still skips time while a sequence waits on a signal. Awaiting a signal
// that has already fired continues at once.
//
//   co_await popup->Closed();   // Closed() answers the popup's signal
class Signal {
  public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    bool Fired() const { return fired_; }
    void Fire();

    // Holds a plain pointer only: the awaited signal must outlive the wait, which it does when
    // its owner is kept by the coroutine frame (see the GCC 12 note in docs/architecture.md).
    struct Awaiter {
        Signal* signal;
        bool await_ready() const noexcept { return signal->fired_; }
        void await_suspend(std::coroutine_handle<> h);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return Awaiter{this}; }

  private:
    struct Waiter {
        std::weak_ptr<SequenceState> sequence;
        std::coroutine_handle<> at;
    };
    bool fired_ = false;
    std::vector<Waiter> waiters_;
};

// The scheduler the current world steps; set by the engine.
void SetActiveScheduler(Scheduler* s);

// ---- awaitables --------------------------------------------------------------------------

struct WaitAwaiter {
    WakeCondition cond;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Resume once `seconds` of the clock have passed (at the earliest in the next frame).
WaitAwaiter Wait(double seconds, Clock clock = Clock::Game);
// Resume in the next frame's update.
WaitAwaiter NextFrame();
// Resume at the end of the current frame, after every update and tween of the frame.
WaitAwaiter EndOfFrame();
// Resume in the first update in which the condition holds (checked from the next frame).
WaitAwaiter WaitUntil(std::function<bool()> pred);

}  // namespace eng
