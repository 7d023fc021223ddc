/*
 * Runs coroutine step lists on game time. An owner launches a task, which runs at once to its
 * first co_await; the awaiter stores in the current sequence's state the handle to resume and the
 * condition to wait for. The scheduler's two phases test those conditions and resume what is
 * ready, while a signal resumes its waiters directly. Owner and scheduler share each state, whose
 * running, stopped and finished flags decide when the coroutine frame may be destroyed. A
 * scheduler must be active before a sequence is started or a wait is built.
 */
#include "engine/Sequence.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <limits>

#include "engine/Log.h"

namespace eng {
namespace {
Scheduler* gActive = nullptr;
thread_local SequenceState* gCurrent = nullptr;
// Small tolerance so that six frames of 1/60 s satisfy a wait of 0.1 s.
constexpr double kTimeEpsilon = 1e-6;

// Phases walking a scheduler's live sequences by place, on this thread: while one runs (a frame
// may be stepped from inside a sequence), no sweep shortens a list under it; the outermost
// phase sweeps.
thread_local int phaseDepth = 0;
struct PhaseWalk {
    PhaseWalk() { ++phaseDepth; }
    ~PhaseWalk() { --phaseDepth; }
    PhaseWalk(const PhaseWalk&) = delete;
    PhaseWalk& operator=(const PhaseWalk&) = delete;
};
}  // namespace

void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error("sequence '{}' stopped by an exception: {}", gCurrent ? gCurrent->name : "?", e.what());
    } catch (...) {
        log::Error("sequence '{}' stopped by an unknown exception", gCurrent ? gCurrent->name : "?");
    }
    // Makes the final awaiter below withhold control from an awaiting parent, and Resume destroy
    // the whole sequence.
    if (gCurrent) gCurrent->stopped = true;
}

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto c = h.promise().continuation;
    // The no-op handle returns control to Resume. A root task has no continuation and ends here; a
    // finished child otherwise transfers straight into its parent.
    if (!c || (gCurrent && gCurrent->stopped)) return std::noop_coroutine();
    return c;
}

void SetActiveScheduler(Scheduler* s) {
    gActive = s;
}
Scheduler* Scheduler::Current() {
    return gActive;
}
SequenceState* Scheduler::CurrentSequence() {
    return gCurrent;
}

Scheduler::~Scheduler() {
    for (auto& s : live_) {
        s->stopped = true;
        s->root = Task();
    }
    live_.clear();
    if (gActive == this) gActive = nullptr;
}

void Scheduler::Launch(const std::shared_ptr<SequenceState>& s) {
    s->resumePoint = s->root.handle_;
    live_.push_back(s);
    Resume(s);
}

void Scheduler::Resume(const std::shared_ptr<SequenceState>& s) {
    if (s->stopped || s->finished) return;
    auto keep = s;  // a step may stop its own owner
    // Steps nest: a sequence may start another or fire a signal, and the outer one must be current
    // again afterwards.
    SequenceState* outer = gCurrent;
    gCurrent = s.get();
    s->running = true;
    // Cleared before the step, because the step writes its next wait here; clearing it afterwards
    // would lose that wait.
    s->wake = {};
    s->resumePoint.resume();
    s->running = false;
    gCurrent = outer;
    if (s->root.Done()) s->finished = true;
    // Control is back, so the coroutine is suspended and its frame may be destroyed. Destroying
    // the root also destroys the child tasks its frame holds.
    if (s->finished || s->stopped) {
        s->root = Task();
        s->finished = true;
    }
}

void Scheduler::Stop(const std::shared_ptr<SequenceState>& s) {
    s->stopped = true;
    // A sequence that stops itself is destroyed once it has returned control.
    if (!s->running) {
        s->root = Task();
        s->finished = true;
    }
}

void Scheduler::Sweep() {
    if (phaseDepth > 0) return;  // an outer phase walks the list by place
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](auto& s) { return s->finished; }), live_.end());
}

void Scheduler::UpdatePhase() {
    // The sequences live when the phase began, by place: one started meanwhile is appended
    // (and waits for the next frame), and nothing leaves the list before the sweep.
    const size_t n = live_.size();
    {
        PhaseWalk walk;
        for (size_t i = 0; i < n; ++i) {
            SequenceState* s = live_[i].get();
            // A sequence is running here when this frame is stepped from inside it; resuming it
            // again would be undefined behaviour.
            if (s->finished || s->stopped || s->running) continue;
            const auto& w = s->wake;
            bool ready = false;
            switch (w.kind) {
                case WakeCondition::Kind::Time:
                    // Wait(0.1) called in frame 10 at time 2.0 gives until 2.1 and afterFrame 10:
                    // it is ready from frame 11 on, once the clock reads at least 2.099999.
                    ready = time_.frame > w.afterFrame && time_.Now(w.clock) + kTimeEpsilon >= w.until;
                    break;
                case WakeCondition::Kind::NextFrame:
                    ready = time_.frame > w.afterFrame;
                    break;
                case WakeCondition::Kind::Until:
                    // The frame test comes first, so the condition is not called in the frame the
                    // wait began. An empty function never becomes ready.
                    ready = time_.frame > w.afterFrame && w.pred && w.pred();
                    break;
                default:
                    break;
            }
            if (ready) Resume(std::shared_ptr<SequenceState>(live_[i]));  // a copy: the list may grow
        }
    }
    Sweep();
}

void Scheduler::EndOfFramePhase() {
    const size_t n = live_.size();
    {
        PhaseWalk walk;
        for (size_t i = 0; i < n; ++i) {
            SequenceState* s = live_[i].get();
            if (s->finished || s->stopped || s->running) continue;
            // The test is >=, not > as in the update phase: a wait begun during frame 10 can end
            // in frame 10's own end phase.
            if (s->wake.kind == WakeCondition::Kind::EndOfFrame && time_.frame >= s->wake.afterFrame)
                Resume(std::shared_ptr<SequenceState>(live_[i]));
        }
    }
    Sweep();
}

double Scheduler::NextWake(Clock clock) const {
    double best = std::numeric_limits<double>::infinity();
    for (auto& s : live_) {
        if (s->finished || s->stopped) continue;
        switch (s->wake.kind) {
            case WakeCondition::Kind::Time:
                if (s->wake.clock == clock) best = std::min(best, s->wake.until);
                break;
            case WakeCondition::Kind::NextFrame:
            case WakeCondition::Kind::EndOfFrame:
            case WakeCondition::Kind::Until:
                // These kinds need the next frame whichever clock is asked about, so one of them
                // settles the answer.
                return 0;
            default:
                break;
        }
    }
    return best;
}

bool Scheduler::WantsNextFrame() const {
    return NextWake(Clock::Game) == 0;
}

bool SequenceOwner::StartSequence(Task task, std::string name) {
    auto* sched = Scheduler::Current();
    assert(sched && "start sequences inside a running World (no active scheduler)");
    if (!task.Valid() || !sched) return false;
    sequences_.erase(
        std::remove_if(sequences_.begin(), sequences_.end(), [](auto& s) { return s->finished; }),
        sequences_.end());
    auto s = std::make_shared<SequenceState>();
    s->name = std::move(name);
    s->root = std::move(task);
    sequences_.push_back(s);
    sched->Launch(s);
    // Also false when the first step threw or was stopped, since Resume marks both finished.
    return !s->finished;
}

void SequenceOwner::StopAll() {
    // Taken out first: destroying a frame runs its locals' destructors, which may call back into
    // this owner and change the list.
    auto list = std::move(sequences_);
    sequences_.clear();
    auto* sched = Scheduler::Current();
    for (auto& s : list) {
        if (s->finished) continue;
        if (sched) {
            sched->Stop(s);
        } else {
            s->stopped = true;
            if (!s->running) s->root = Task();
        }
    }
}

size_t SequenceOwner::RunningCount() const {
    return std::count_if(sequences_.begin(), sequences_.end(), [](auto& s) { return !s->finished; });
}

bool SequenceOwner::IsRunning(std::string_view name) const {
    return std::any_of(sequences_.begin(), sequences_.end(),
                       [name](auto& s) { return !s->finished && s->name == name; });
}

std::vector<std::string> SequenceOwner::RunningNames() const {
    std::vector<std::string> out;
    for (auto& s : sequences_)
        if (!s->finished) out.push_back(s->name);
    return out;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    SequenceState* s = gCurrent;
    assert(s && "co_await a wait only inside a sequence started with SequenceOwner::StartSequence");
    if (!s) return;
    // The handle may belong to a child task; the sequence goes on there, not at its root.
    s->resumePoint = h;
    s->wake = std::move(cond);
}

void Signal::Awaiter::await_suspend(std::coroutine_handle<> h) {
    SequenceState* s = gCurrent;
    assert(s && "co_await a signal only inside a sequence started with SequenceOwner::StartSequence");
    if (!s) return;
    s->resumePoint = h;
    s->wake = {};  // parked: no frame, no time wakes it, only Fire()
    // The weak pointer does not keep a dead sequence alive, and the handle lets Fire() tell
    // whether it still waits at this place.
    signal->waiters_.push_back({s->weak_from_this(), h});
}

void Signal::Fire() {
    if (fired_) return;
    fired_ = true;
    // From the loop on only locals are used, so a resumed sequence may destroy this signal.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    auto* sched = Scheduler::Current();
    for (auto& w : waiters) {
        auto s = w.sequence.lock();
        // Still parked here: not stopped, not finished and not moved on to another wait.
        if (!s || !sched || s->stopped || s->finished || s->running || s->resumePoint != w.at ||
            s->wake.kind != WakeCondition::Kind::None)
            continue;
        sched->Resume(s);
    }
}

WaitAwaiter Wait(double seconds, Clock clock) {
    WakeCondition c;
    const auto& t = gActive->Time();
    // A wait never ends within the frame it started in.
    c.kind = WakeCondition::Kind::Time;
    c.clock = clock;
    // Counted from this call, not from the co_await.
    c.until = t.Now(clock) + std::max(seconds, 0.0);
    c.afterFrame = t.frame;
    if (seconds <= 0) {
        c.kind = WakeCondition::Kind::NextFrame;
        c.afterFrame = t.frame;
    }
    return {std::move(c)};
}

WaitAwaiter NextFrame() {
    WakeCondition c;
    c.kind = WakeCondition::Kind::NextFrame;
    c.afterFrame = gActive->Time().frame;
    return {std::move(c)};
}

WaitAwaiter EndOfFrame() {
    WakeCondition c;
    c.kind = WakeCondition::Kind::EndOfFrame;
    c.afterFrame = gActive->Time().frame;
    return {std::move(c)};
}

WaitAwaiter WaitUntil(std::function<bool()> pred) {
    WakeCondition c;
    c.kind = WakeCondition::Kind::Until;
    c.afterFrame = gActive->Time().frame;
    // Kept in the sequence's state and called from UpdatePhase, so what it captures by reference
    // must last until the wait ends.
    c.pred = std::move(pred);
    return {std::move(c)};
}

}  // namespace eng
