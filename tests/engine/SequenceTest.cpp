/*
 * Checks when coroutine sequences start, resume and end. A function returning eng::Task is handed
 * to a SequenceOwner, runs at once up to its first wait, and goes on as the test world steps
 * frames or a signal fires. The coroutines report through references to a log or to flags owned by
 * the test, which therefore have to outlive them. The later tests end sequences from different
 * places (from outside, from within a step, through a child, by destroying the owner) and check
 * that nothing after the next wait runs and that the coroutine frame is freed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sequence.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// With this frame length a wait of 0.1 s is 6 frames and one of 1 s is 60; the frame numbers
// expected below rest on it.
constexpr double kFrame = 1.0 / 60.0;

// Flags when the coroutine frame that holds it is destroyed.
struct FrameGuard {
    // Written through without a null check, so it must point at a flag that outlives the coroutine
    // frame.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

// Frames stepped until `done` holds (at most `limit`).
int FramesUntil(TestWorld& w, const std::function<bool()>& done, int limit = 1000) {
    int frames = 0;
    // The condition is tested before the first step, so one that already holds gives 0. The limit
    // turns a wait that never ends into a wrong count instead of a hang.
    while (!done() && frames < limit) {
        w.E().Step(kFrame);
        ++frames;
    }
    return frames;
}

// Logs the frame number at every resumption. Started at frame 0, the half-second wait ends at
// frame 30, NextFrame gives 31, and 60 frames more give 91.
eng::Task Steps(std::vector<std::string>& log, TestWorld& w) {
    log.push_back("a@" + std::to_string(w.E().time.frame));
    co_await eng::Wait(0.5);
    log.push_back("b@" + std::to_string(w.E().time.frame));
    co_await eng::NextFrame();
    log.push_back("c@" + std::to_string(w.E().time.frame));
    co_await eng::Wait(1.0);
    log.push_back("d@" + std::to_string(w.E().time.frame));
}

TEST(Sequence, StepsRunInOrderOnGameTime) {
    TestWorld w;
    eng::SequenceOwner owner;
    std::vector<std::string> log;
    // The result is true because the sequence is still pending; one that finishes during the call
    // gives false, as ASequenceThatNeverWaitsFinishesAtOnce shows.
    EXPECT_TRUE(owner.StartSequence(Steps(log, w), "steps"));
    EXPECT_EQ(log, (std::vector<std::string>{"a@0"})) << "runs at once up to its first wait";
    EXPECT_EQ(owner.RunningNames(), (std::vector<std::string>{"steps"}));
    w.Advance(3.0);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@30", "c@31", "d@91"}));
    EXPECT_EQ(owner.RunningCount(), 0u);
}

eng::Task WaitOnce(double seconds, bool& done) {
    co_await eng::Wait(seconds);
    done = true;
}

// Moves into a frame's update first and notes that frame's number, so the length of the wait can
// be measured from where it began.
eng::Task WaitFromInsideAFrame(double seconds, uint64_t& startedAt, bool& done, TestWorld& w) {
    co_await eng::NextFrame();
    startedAt = w.E().time.frame;
    co_await eng::Wait(seconds);
    done = true;
}

TEST(Sequence, WaitCountsWholeFramesOfGameTime) {
    struct Case {
        double seconds;
        int frames;
    };
    // Waits that are zero, negative or shorter than a frame still take one frame, so a loop around
    // such a wait cannot spin within a single frame.
    for (Case c : {Case{0.1, 6}, Case{1.0, 60}, Case{0.05, 3}, Case{0.001, 1}, Case{0, 1}, Case{-1, 1}}) {
        TestWorld w;
        eng::SequenceOwner owner;
        bool done = false;
        owner.StartSequence(WaitOnce(c.seconds, done));
        EXPECT_EQ(FramesUntil(w, [&] { return done; }), c.frames)
            << "Wait(" << c.seconds << ") from outside a frame";

        bool inner = false;
        uint64_t startedAt = 0;
        owner.StartSequence(WaitFromInsideAFrame(c.seconds, startedAt, inner, w));
        FramesUntil(w, [&] { return inner; });
        // The difference leaves out the frames the first part of the test stepped and the one
        // spent in NextFrame.
        EXPECT_EQ(static_cast<int>(w.E().time.frame - startedAt), c.frames)
            << "Wait(" << c.seconds << ") from inside a frame";
    }
}

TEST(Sequence, WaitFollowsTheTimeScaleUnlessItRunsOnRealTime) {
    TestWorld w;
    eng::SequenceOwner owner;
    bool game = false, real = false;
    owner.StartSequence(WaitOnce(1.0, game));
    // The flag is passed as a parameter, not captured: parameters are kept in the coroutine frame,
    // while captures would live in the temporary lambda, which is gone when this statement ends.
    // The other lambda coroutines here follow the same rule.
    owner.StartSequence([](bool& flag) -> eng::Task {
        co_await eng::Wait(1.0, eng::Clock::Real);
        flag = true;
    }(real));
    // At half speed one second of stepping brings 0.5 s of game time: the real-time wait is over,
    // the game-time wait needs a second one.
    w.E().time.timeScale = 0.5;
    w.Advance(1.0);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    w.Advance(1.0);
    EXPECT_TRUE(game);
    w.E().time.timeScale = 0;
    w.Advance(1.0);  // a paused game still steps frames
    // Three advances of 60 frames; the scale changes game time but not the number of frames.
    EXPECT_EQ(w.E().time.frame, 180u);
}

// A sequence resumed at the end of a frame sees what the frame's tweens did; one resumed by
// NextFrame runs before them.
TEST(Sequence, EndOfFrameRunsAfterTheFramesTweens) {
    TestWorld w;
    eng::SequenceOwner owner;
    uint64_t tweenFrame = 0;
    // Ten seconds long, so it is still running in every frame looked at below, and it records the
    // last frame in which tweens were stepped.
    w.E().tweens.Value(0, 1, 10.0, [&](float) { tweenFrame = w.E().time.frame; });
    std::vector<std::pair<uint64_t, uint64_t>> seen;  // (frame, frame the tween last ran)
    owner.StartSequence([](TestWorld& w, uint64_t& tweenFrame, auto& seen) -> eng::Task {
        co_await eng::NextFrame();
        seen.push_back({w.E().time.frame, tweenFrame});
        co_await eng::EndOfFrame();
        seen.push_back({w.E().time.frame, tweenFrame});
        // Awaited when the end of frame 1 has already been reached, so it cannot resume there and
        // waits for the end of frame 2.
        co_await eng::EndOfFrame();
        seen.push_back({w.E().time.frame, tweenFrame});
    }(w, tweenFrame, seen));
    w.Advance(0.1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(uint64_t{1}, uint64_t{0})) << "update phase: tweens not yet stepped";
    EXPECT_EQ(seen[1], std::make_pair(uint64_t{1}, uint64_t{1})) << "end of the same frame, after the tweens";
    EXPECT_EQ(seen[2], std::make_pair(uint64_t{2}, uint64_t{2})) << "the end of the next frame";
}

TEST(Sequence, WaitUntilResumesInTheFirstFrameTheConditionHolds) {
    TestWorld w;
    eng::SequenceOwner owner;
    // Open from the start, to show that awaiting does not test the condition on the spot.
    bool open = true, done = false;
    int checks = 0;
    owner.StartSequence([](bool& open, bool& done, int& checks) -> eng::Task {
        co_await eng::WaitUntil([&] {
            ++checks;
            return open;
        });
        done = true;
    }(open, done, checks));
    EXPECT_FALSE(done) << "the condition is first checked in the next frame";
    EXPECT_EQ(checks, 0);
    open = false;
    w.E().Step(kFrame);
    w.E().Step(kFrame);
    EXPECT_FALSE(done);
    open = true;
    w.E().Step(kFrame);
    EXPECT_TRUE(done);
    // Two checks while closed and one that succeeded: the condition is evaluated once a frame.
    EXPECT_EQ(checks, 3);
}

// The guard lives in the child's own frame, so the flag tells when that frame is freed, apart from
// the parent's.
eng::Task Child(std::vector<std::string>& log, bool& childFrameGone) {
    FrameGuard guard{&childFrameGone};
    log.push_back("child start");
    co_await eng::Wait(0.2);
    log.push_back("child end");
}

// Finishes without ever suspending; the co_return alone makes it a coroutine.
eng::Task InstantChild(std::vector<std::string>& log) {
    log.push_back("instant child");
    co_return;
}

// Awaits one child that suspends and one that does not; the parent must carry on after both.
eng::Task Parent(std::vector<std::string>& log, bool& childFrameGone) {
    log.push_back("parent start");
    co_await Child(log, childFrameGone);
    log.push_back("parent after child");
    co_await InstantChild(log);
    log.push_back("parent end");
}

TEST(Sequence, AChildTaskRunsInsideItsParent) {
    TestWorld w;
    eng::SequenceOwner owner;
    std::vector<std::string> log;
    bool childGone = false;
    owner.StartSequence(Parent(log, childGone), "parent");
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    w.Advance(0.1);
    EXPECT_EQ(log.size(), 2u);
    // 0.3 s in all, past the child's 0.2 s wait. The parent has no wait of its own left, so the
    // rest of the log follows in this advance.
    w.Advance(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child",
                                             "instant child", "parent end"}));
    EXPECT_TRUE(childGone);
    EXPECT_EQ(owner.RunningCount(), 0u);

    // Stopping the parent while its child waits ends both.
    log.clear();
    // The first run left the flag true, so it has to be reset before it can prove anything about
    // the second.
    childGone = false;
    owner.StartSequence(Parent(log, childGone), "parent");
    w.Advance(0.1);
    owner.StopAll();
    EXPECT_TRUE(childGone) << "the waiting child's frame is freed at once";
    w.Advance(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
}

TEST(Sequence, StopAllEndsEveryPendingSequenceOfTheOwner) {
    TestWorld w;
    eng::SequenceOwner owner, other;
    bool a = false, b = false, c = false, aGone = false;
    owner.StartSequence([](bool& flag, bool& gone) -> eng::Task {
        FrameGuard guard{&gone};
        co_await eng::Wait(0.5);
        flag = true;
    }(a, aGone));
    owner.StartSequence(WaitOnce(0.1, b));
    other.StartSequence(WaitOnce(0.1, c));
    EXPECT_EQ(owner.RunningCount(), 2u);
    owner.StopAll();
    EXPECT_TRUE(aGone);
    EXPECT_EQ(owner.RunningCount(), 0u);
    w.Advance(1.0);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c) << "another owner's sequences go on";
    // The owner can start again after a stop (a level reset).
    owner.StartSequence(WaitOnce(0.1, b));
    w.Advance(0.2);
    EXPECT_TRUE(b);
}

// Remove is a member coroutine: its frame holds a plain `this`, which does not keep the board
// alive. Resuming it after the board is gone would write to a freed vector.
struct Board : eng::SequenceOwner {
    std::vector<int> removed;
    eng::Task Remove(int n, bool& frameGone) {
        FrameGuard guard{&frameGone};
        for (int i = 0; i < n; ++i) {
            removed.push_back(i);  // touches the owner after every wait
            co_await eng::Wait(0.1);
        }
    }
};

TEST(Sequence, AnOwnerDestroyedMidWaitNeverResumesItsSequences) {
    TestWorld w;
    bool frameGone = false;
    auto board = std::make_unique<Board>();
    board->StartSequence(board->Remove(10, frameGone), "removal");
    // 15 frames: the entries come at the start, at frame 6 and at frame 12, which makes 3, and the
    // sequence is left in the middle of a wait.
    w.Advance(0.25);
    EXPECT_EQ(board->removed.size(), 3u);
    board.reset();  // the sequence must not touch the freed board (ASan would tell)
    EXPECT_TRUE(frameGone);
    w.Advance(2.0);
    // The scheduler must not keep an entry for a sequence whose owner has gone.
    EXPECT_EQ(w.E().scheduler.LiveCount(), 0u);
}

// A node whose own sequence destroys it (a popup closing itself from a timed step).
struct SelfClosing : eng::Node {
    int stepsAfterClose = 0;
    // Has to be set before Run is called to start, because the guard copies the pointer in the
    // first step.
    bool* frameGone = nullptr;
    eng::Task Run() {
        FrameGuard guard{frameGone};
        co_await eng::Wait(0.1);
        Destroy();  // the parent drops its last reference: `this` is gone after this step
        co_await eng::Wait(0.1);
        ++stepsAfterClose;  // must never run
    }
};

TEST(Sequence, ASequenceMayDestroyItsOwnOwner) {
    TestWorld w;
    auto root = std::make_shared<eng::Node>("root");
    bool frameGone = false;
    std::weak_ptr<SelfClosing> weak;
    {
        // The local shared_ptr ends with this block, leaving the root's reference as the only
        // strong one; otherwise the node would outlive its Destroy and the weak pointer would not
        // expire.
        auto node = root->Create<SelfClosing>();
        node->frameGone = &frameGone;
        node->StartSequence(node->Run(), "close");
        weak = node;
    }
    // 9 frames: past the first wait (6) but short of where a second one would end (12), so the
    // frame must have been freed when that wait was reached, not when it ran out.
    w.Advance(0.15);
    EXPECT_TRUE(weak.expired()) << "the node was destroyed and freed by its own step";
    EXPECT_TRUE(frameGone) << "its sequence ended at the step's next wait";
    w.Advance(1.0);
    EXPECT_TRUE(root->Children().empty());
    EXPECT_EQ(w.E().scheduler.LiveCount(), 0u);
}

TEST(Sequence, StopAllFromInsideAStepEndsAtTheNextWait) {
    TestWorld w;
    eng::SequenceOwner owner;
    std::vector<std::string> log;
    owner.StartSequence([](eng::SequenceOwner& owner, std::vector<std::string>& log) -> eng::Task {
        co_await eng::NextFrame();
        log.push_back("stop");
        // The coroutine is running at this moment, so its frame cannot be destroyed under it; the
        // stop takes effect at the next co_await.
        owner.StopAll();
        log.push_back("rest of the step");  // the step itself runs to its end
        co_await eng::NextFrame();
        log.push_back("after the wait");
    }(owner, log));
    w.Advance(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"stop", "rest of the step"}));
}

// Stops the owner and returns without suspending, so there is no wait in the child at which the
// stop could take hold; the parent's co_await has to honour it.
eng::Task StopInChild(eng::SequenceOwner& owner, std::vector<std::string>& log) {
    log.push_back("child stops its owner");
    owner.StopAll();
    co_return;
}

eng::Task Throwing(std::vector<std::string>& log) {
    log.push_back("child throws");
    throw std::runtime_error("broken step");
    // Never reached, but without it this would be an ordinary function that throws at the call,
    // before any task exists.
    co_return;
}

TEST(Sequence, AChildThatStopsOrFailsEndsTheWholeSequence) {
    TestWorld w;
    eng::SequenceOwner owner;
    std::vector<std::string> log;
    owner.StartSequence([](eng::SequenceOwner& owner, std::vector<std::string>& log) -> eng::Task {
        co_await eng::NextFrame();
        co_await StopInChild(owner, log);
        log.push_back("parent goes on");  // must not: the sequence was stopped
    }(owner, log));
    w.Advance(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"child stops its owner"}));

    log.clear();
    // Drops messages from before, so that a match below comes from this sequence.
    eng::log::ClearCaptured();
    owner.StartSequence(
        [](std::vector<std::string>& log) -> eng::Task {
            co_await eng::NextFrame();
            co_await Throwing(log);
            log.push_back("parent goes on");
        }(log),
        "failing");
    w.Advance(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"child throws"}));
    bool logged = false;
    // The exception does not leave Advance: it ends the sequence, parent included, and its text
    // turns up in the log.
    for (auto& e : eng::log::TakeCaptured()) logged |= e.text.find("broken step") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(owner.RunningCount(), 0u);
}

TEST(Sequence, ASequenceThatNeverWaitsFinishesAtOnce) {
    TestWorld w;
    eng::SequenceOwner owner;
    std::vector<std::string> log;
    // False means nothing is left pending; the log shows that the body did run during the call.
    EXPECT_FALSE(owner.StartSequence(InstantChild(log), "instant"));
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(owner.RunningCount(), 0u);
}

}  // namespace

namespace {

// The name is kept as a pointer across the wait, so callers must pass a string that lives as long,
// such as a literal.
eng::Task AwaitSignal(eng::Signal& signal, std::vector<std::string>& log, const char* name) {
    log.push_back(std::string(name) + " waits");
    co_await signal;
    log.push_back(std::string(name) + " goes on");
}

}  // namespace

// What a dialog's close or a video's answer rests on: the waiting flow goes on inside Fire, in
// the same frame, without frames stepped while it waits; a stopped flow is left alone.
TEST(Signal, ResumesWaitersInsideFireAndNeverAStoppedOne) {
    TestWorld w;
    eng::SequenceOwner owner, gone;
    eng::Signal signal;
    std::vector<std::string> log;
    owner.StartSequence(AwaitSignal(signal, log, "flow"), "flow");
    gone.StartSequence(AwaitSignal(signal, log, "stopped"), "stopped");
    EXPECT_EQ(w.E().scheduler.NextWake(eng::Clock::Game), std::numeric_limits<double>::infinity())
        << "a flow waiting on a signal asks for no frames: the runner may skip time";
    w.Advance(5.0);
    gone.StopAll();
    log.push_back("fire");
    signal.Fire();
    // No frame is stepped between "fire" and this check, so "flow goes on" can only have come from
    // inside Fire.
    EXPECT_EQ(log, (std::vector<std::string>{"flow waits", "stopped waits", "fire", "flow goes on"}));
    EXPECT_EQ(owner.RunningCount(), 0u);
    signal.Fire();  // once only
    EXPECT_EQ(log.size(), 4u);

    // Awaiting a signal that has fired already goes straight on.
    owner.StartSequence(AwaitSignal(signal, log, "late"), "late");
    // Checked right after the start with no step between, so a fired signal stays fired for those
    // who come later.
    EXPECT_EQ(log.back(), "late goes on");
    EXPECT_EQ(owner.RunningCount(), 0u);
}
