// The server-synchronised clock: "now" for all game logic. At start it asks the game server
// for the time (retrying every 10 s until it has it), then advances by itself: one ticking
// thread adds 1000 ms a second to a 64-bit millisecond value written and read whole. It is
// never synchronised again, so time the process does not run is not counted.
//
// For deterministic runs (`redtile sim`, tests) the setting "clock-ticks" = "game" makes the
// ticks follow game time instead of a thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Observable.h"
#include "engine/Sequence.h"
#include "util/DateTime.h"

namespace net {

// The server's time answer: decimal milliseconds, possibly wrapped in double quotes; anything
// else, and a time too far ahead to be a date, reads as 0: "not known".
int64_t ParseServerTime(std::string text);

class IGameClockOnTimestamp {
  public:
    virtual ~IGameClockOnTimestamp() = default;
    virtual double NowTimeStamp() const = 0;
    virtual util::DateTime NowTime() const = 0;
};

class GameClockOnTimeStamp : public IGameClockOnTimestamp, public eng::SequenceOwner {
  public:
    GameClockOnTimeStamp();
    ~GameClockOnTimeStamp() override;

    // 0 until the first tick.
    double NowTimeStamp() const override { return static_cast<double>(nowMs_.load()); }
    // NowTimeStamp as a local date-time.
    util::DateTime NowTime() const override { return util::DateTime::FromUnixMsLocal(nowMs_.load()); }
    // Fixes "now" (the runner's --now, tests); the ticks go on from there, and a server answer
    // that arrives later no longer moves it. With game-time ticks it starts the ticking.
    void SetNow(int64_t unixMs);
    // "Today" for the start-of-run bookkeeping: the server's announced date-time once it came,
    // else NowTime. The start-up runs that bookkeeping from the announcement itself, before the
    // ticks have taken the new time over, so NowTime would still read 1970 there.
    util::DateTime AnnouncedTime() const {
        return ServerDateTime.Get().IsNever() ? NowTime() : ServerDateTime.Get();
    }

    // The time the server sent, as local date-time; the zero date-time until then.
    eng::Observable<util::DateTime> ServerDateTime;
    // True once the server time is known.
    eng::Observable<bool> ServerDataSuccess{false};
    // Raised briefly when a time request fails.
    eng::Observable<bool> ServerDataFaild{false};
    // Take the device time instead of asking the server (setting "use-system-time").
    bool IsUseSystemTime = false;
    // A copy of NowTimeStamp published after every tick, on the frame loop.
    eng::Observable<double> PublishedTimeStamp{0.0};

    // How many ticking threads (or game-time tickers) were started: never more than one.
    int TickerStarts() const { return tickerStarts_; }
    // Time requests sent so far.
    int Requests() const { return requests_; }

    // Sends the first time request (or takes the device time); runs once.
    void Init();

  private:
    void RequestServerTime();
    eng::Task RetryLater();
    eng::Task TickOnGameTime();
    void StartTicking();
    void Tick();

    std::atomic<int64_t> nowMs_{0};
    bool initialised_ = false;
    bool gameTicks_ = false;
    bool pinned_ = false;
    int tickerStarts_ = 0;
    int requests_ = 0;
    eng::ListenerId successListener_ = 0;

    std::thread thread_;
    std::mutex stopMutex_;
    std::condition_variable stopCv_;
    bool stop_ = false;
};

class GameClock2 {
  public:
    // The single clock, created (and its time request sent) on first use.
    static GameClockOnTimeStamp& GameClock();
    // Only makes sure the clock exists.
    static void AutoRun();
};

}  // namespace net
