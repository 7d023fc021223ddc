/*
 * Gets a start time from the server, the device or SetNow and then counts on from it in whole
 * seconds. A successful answer sets ServerDateTime and then ServerDataSuccess, whose listener
 * starts the ticking; a failed one schedules another request. The millisecond count is atomic
 * because the ticking thread advances it while others read it, whereas the observables are set on
 * the frame loop, to which that thread posts.
 */
#include "net/GameClock2.h"

#include <chrono>
#include <cstdlib>

#include "core/Options.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "net/HttpRequester.h"
#include "net/TimeExtension.h"

REDTILE_OPTION("use-system-time", "", "", "take the device's time instead of asking the game server");
REDTILE_SIM_OPTION("clock-ticks", "thread|game", "game",
                   "what advances the server clock: a one-second thread, or game time (deterministic)",
                   core::OneOf({"thread", "game"}));

namespace net {
namespace {
constexpr const char* kTimePath = "api/apps/game/timestamp.action";

}  // namespace

int64_t ParseServerTime(std::string text) {
    std::erase(text, '"');
    size_t b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return 0;
    text = text.substr(b, e - b + 1);
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Trailing text, negatives and NaN are refused; NaN is why the test reads !(v >= 0). The limit
    // lies below 2^53, up to which a double holds every whole millisecond exactly.
    if (end == text.c_str() || *end != 0 || !(v >= 0) || v > 9.0e15) return 0;
    return static_cast<int64_t>(v);
}

GameClockOnTimeStamp& GameClock2::GameClock() {
    auto& clock = core::World::Current().Get<GameClockOnTimeStamp>();
    clock.Init();
    return clock;
}

void GameClock2::AutoRun() {
    (void)GameClock();
}

GameClockOnTimeStamp::GameClockOnTimeStamp() {
    auto& opts = core::World::Current().Options();
    IsUseSystemTime = !opts.Setting("use-system-time").empty() && opts.Setting("use-system-time") != "0";
    gameTicks_ = opts.Setting("clock-ticks") == "game";
}

GameClockOnTimeStamp::~GameClockOnTimeStamp() {
    StopAll();
    {
        std::lock_guard lock(stopMutex_);
        // Set under the mutex, so the ticking thread cannot miss the wake-up between checking the
        // flag and going to sleep.
        stop_ = true;
    }
    stopCv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void GameClockOnTimeStamp::Init() {
    if (initialised_) return;
    // Marked at once, so a GameClock call made during the set-up below returns instead of starting
    // it again.
    initialised_ = true;
    HttpRequester::AutoInit();
    // Subscribed before either path can report success, as this listener is what starts the ticks.
    successListener_ = ServerDataSuccess.Subscribe([this](const bool& ok) {
        if (ok) StartTicking();
    });
    if (IsUseSystemTime) {
        auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
        // The time goes in before the success flag, because StartTicking reads ServerDateTime as
        // soon as that flag turns true.
        ServerDateTime = TimeExtension::ToDateTime(nowMs);
        ServerDataSuccess = true;
        ServerDataFaild = false;
        return;
    }
    RequestServerTime();
}

void GameClockOnTimeStamp::RequestServerTime() {
    std::string base = ServerUrl();
    if (base.empty()) {
        // Tests that never configure a server keep the clock where SetNow puts it.
        eng::log::Info("no game server configured: the clock waits for SetNow");
        return;
    }
    eng::log::Info("从服务器请求时间");
    ++requests_;
    HttpRequester::Instance().GetWWW(base + kTimePath, [this](const std::string& text, bool ok) {
        if (ok) {
            ServerDateTime = TimeExtension::ToDateTime(ParseServerTime(text));
            ServerDataSuccess = true;
            ServerDataFaild = false;
            return;
        }
        ServerDataSuccess = false;
        // Raised and dropped again, so that the next failure is once more a change listeners can
        // see.
        ServerDataFaild = true;
        ServerDataSuccess = false;
        ServerDataFaild = false;
        StartSequence(RetryLater(), "clock retry");
    });
}

eng::Task GameClockOnTimeStamp::RetryLater() {
    co_await eng::Wait(10.0);
    RequestServerTime();
}

void GameClockOnTimeStamp::SetNow(int64_t unixMs) {
    pinned_ = true;
    // Stored and published at once; if ticks are already running they simply add to the new value.
    nowMs_.store(unixMs);
    PublishedTimeStamp = NowTimeStamp();
    if (gameTicks_) StartTicking();
}

void GameClockOnTimeStamp::StartTicking() {
    if (tickerStarts_ > 0) return;  // one ticker for the whole run, however many answers
    ++tickerStarts_;
    // A pinned time wins: after SetNow(5000), a server answer still starts the ticks, but they
    // count on from 5000.
    if (!pinned_) nowMs_.store(TimeExtension::ToMilliseconds(ServerDateTime.Get()));
    PublishedTimeStamp = NowTimeStamp();
    if (gameTicks_) {
        StartSequence(TickOnGameTime(), "clock ticks");
        return;
    }
    auto* queue = &core::World::Current().Engine().mainQueue;
    thread_ = std::thread([this, queue] {
        std::unique_lock lock(stopMutex_);
        // Each deadline is one second after the previous deadline, not after the wake-up, so small
        // delays do not add up.
        auto next = std::chrono::steady_clock::now();
        for (;;) {
            next += std::chrono::milliseconds(1000);
            // The wait releases the mutex while it sleeps, which lets the destructor set stop_ and
            // end the thread without waiting out the second.
            if (stopCv_.wait_until(lock, next, [this] { return stop_; })) return;
            int64_t now = nowMs_.fetch_add(1000) + 1000;
            queue->Post([this, now] { PublishedTimeStamp = static_cast<double>(now); });
        }
    });
}

eng::Task GameClockOnTimeStamp::TickOnGameTime() {
    for (;;) {
        co_await eng::Wait(1.0);
        Tick();
    }
}

void GameClockOnTimeStamp::Tick() {
    nowMs_.fetch_add(1000);
    PublishedTimeStamp = NowTimeStamp();
}

}  // namespace net
