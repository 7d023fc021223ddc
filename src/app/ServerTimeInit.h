// Runs the player record's start-of-run step (MyGameInfo::Init) when the server time becomes
// known. While the loading scene is up, every valid server time runs it; once the loading
// scene has been left it still runs once if it never ran, so a slow server costs the player
// the wait but never the day's reset. One shared instance per World; the loading scene drives it.
#pragma once

#include "engine/Observable.h"

namespace net {
class GameClockOnTimeStamp;
}

namespace app {

class ServerTimeInit {
  public:
    static ServerTimeInit& Instance();
    ServerTimeInit();
    ~ServerTimeInit();
    ServerTimeInit(const ServerTimeInit&) = delete;
    ServerTimeInit& operator=(const ServerTimeInit&) = delete;

    // The loading scene woke: follow the clock's server time (subscribes once per run).
    void LoadingStarted();
    // The loading scene was left: from now on Init runs at most once more, and only if it
    // has not run yet.
    void LoadingLeft();

    int InitRuns() const { return initRuns_; }

  private:
    void OnServerTime(bool valid);
    void StopWatching();

    net::GameClockOnTimeStamp* clock_ = nullptr;
    eng::ListenerId listener_ = 0;
    bool loading_ = false;
    int initRuns_ = 0;
};

}  // namespace app
