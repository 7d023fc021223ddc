/*
 * Checks the engine's value-change notices, events, cross-thread work queue and random source. The
 * notice and event tests record what listeners hear in a local vector and compare it with the
 * exact expected sequence. The queue test and the last random test go through a TestWorld, whose
 * Step call drains the queue as a frame would.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "engine/MainQueue.h"
#include "engine/Observable.h"
#include "engine/Random.h"
#include "support/TestWorld.h"

namespace {

TEST(Observable, NotifiesRealChangesAndTellsNewListenersTheValue) {
    eng::Observable<int> score(5);
    std::vector<int> heard;
    auto id = score.Subscribe([&](const int& v) { heard.push_back(v); });
    EXPECT_EQ(heard, (std::vector<int>{5})) << "the current value at once";
    score.Set(5);
    EXPECT_EQ(heard.size(), 1u) << "the same value notifies nobody";
    score = 8;
    score.Set(9);
    EXPECT_EQ(heard, (std::vector<int>{5, 8, 9}));
    score.Unsubscribe(id);
    score.Set(10);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(score.Get(), 10);
}

// Both halves of a pulse must be real changes, since setting an equal value notifies nobody.
// Starting from true, it goes to false and back to true, so the next pulse again has two changes
// to report.
TEST(Observable, PulseGivesFalseThenTrue) {
    eng::Observable<bool> updated(true);
    std::vector<bool> heard;
    updated.Subscribe([&](const bool& v) { heard.push_back(v); });
    // Subscribing already delivered the current true; drop it so that only the pulses are
    // compared.
    heard.clear();
    eng::Pulse(updated);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    eng::Pulse(updated);
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false, true})) << "every change pulses again";
    EXPECT_TRUE(updated.Get());
}

TEST(Event, ListenersChangedDuringACallTakeEffectNextTime) {
    eng::Event<int> ev;
    std::vector<std::string> heard;
    // Declared before the first listener, which captures it by reference, because the real id
    // exists only after the second Add below.
    eng::ListenerId second = 0;
    ev.Add([&](int v) {
        heard.push_back("first " + std::to_string(v));
        ev.Remove(second);
        ev.Add([&](int w) { heard.push_back("added " + std::to_string(w)); });
    });
    second = ev.Add([&](int v) { heard.push_back("second " + std::to_string(v)); });
    ev.Invoke(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1"}));
    heard.clear();
    ev.RemoveAll();
    ev.Invoke(2);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(ev.Empty());
}

TEST(MainQueue, WorkFromOtherThreadsRunsOnTheFrameLoopInOrder) {
    testing_support::TestWorld w;
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> ran;
    // Neither this flag nor the vector has a lock: only the posted work touches them, and it must
    // all run on this thread.
    bool allOnMain = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i)
                w.E().mainQueue.Post([&, t, i] {
                    allOnMain &= std::this_thread::get_id() == mainThread;
                    // The thread number and the item share one int: 2057 is item 57 of thread 2,
                    // split again below by / and % 1000.
                    ran.push_back(t * 1000 + i);
                });
        });
    for (auto& th : workers) th.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame loop drains";
    EXPECT_FALSE(w.E().mainQueue.Empty());
    w.E().Step(1.0 / 60);
    ASSERT_EQ(ran.size(), 400u);
    EXPECT_TRUE(allOnMain);
    for (int t = 0; t < 4; ++t) {  // each thread's work in the order it posted it
        std::vector<int> mine;
        for (int v : ran)
            if (v / 1000 == t) mine.push_back(v % 1000);
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
    }
    // Work posted while draining waits for the next drain.
    int later = 0;
    w.E().mainQueue.Post([&] { w.E().mainQueue.Post([&] { ++later; }); });
    // Counts only the outer task; the one it posts stays queued until the Step below.
    EXPECT_EQ(w.E().mainQueue.Drain(), 1u);
    EXPECT_EQ(later, 0);
    w.E().Step(1.0 / 60);
    EXPECT_EQ(later, 1);
}

TEST(Random, RangesFollowOneRule) {
    // The fixed seed makes every run draw the same numbers, so the checks on the full sets of
    // values cannot fail by chance.
    eng::Random r(42);
    std::set<int> seen, inclusive;
    for (int i = 0; i < 5000; ++i) {
        int v = r.Range(0, 5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5) << "an integer range excludes its upper bound";
        seen.insert(v);
        inclusive.insert(r.RangeInclusive(0, 5));
        float f = r.Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(inclusive, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(r.Range(3, 3), 3) << "an empty range answers its minimum";
    EXPECT_EQ(r.Range(7, 2), 7);
    EXPECT_EQ(r.RangeInclusive(4, 4), 4);
}

TEST(Random, ASeedRepeatsItsSequence) {
    eng::Random a(7), b(7), c(8);
    std::vector<int> va, vb, vc;
    for (int i = 0; i < 50; ++i) {
        va.push_back(a.Range(0, 1000));
        vb.push_back(b.Range(0, 1000));
        vc.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc);
    a.Seed(7);
    // 50 numbers were already drawn from this source, so matching the first one shows that seeding
    // restarts the sequence.
    EXPECT_EQ(a.Range(0, 1000), va[0]);
    // A world's random source is seeded from its options.
    testing_support::TestWorld w1(testing_support::TestOptions(99)), w2(testing_support::TestOptions(99));
    EXPECT_EQ(w1.E().random.Range(0, 1 << 30), w2.E().random.Range(0, 1 << 30));
}

}  // namespace
