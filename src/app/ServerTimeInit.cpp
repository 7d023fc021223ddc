#include "app/ServerTimeInit.h"

#include "core/World.h"
#include "engine/Log.h"
#include "net/GameClock2.h"
#include "player/MyGameInfo.h"

namespace app {

ServerTimeInit& ServerTimeInit::Instance() {
    return core::World::Current().Get<ServerTimeInit>();
}

// The clock object is made here, before this one is installed, so the World destroys it after
// this one and the destructor may still unsubscribe. Its time request waits for AutoRun.
ServerTimeInit::ServerTimeInit() : clock_(&core::World::Current().Get<net::GameClockOnTimeStamp>()) {}

ServerTimeInit::~ServerTimeInit() {
    if (clock_ && listener_) clock_->ServerDateTime.Unsubscribe(listener_);
}

void ServerTimeInit::LoadingStarted() {
    loading_ = true;
    if (listener_) return;
    listener_ =
        clock_->ServerDateTime.Subscribe([this](const util::DateTime& t) { OnServerTime(!t.IsNever()); });
}

void ServerTimeInit::LoadingLeft() {
    loading_ = false;
    if (initRuns_ > 0) StopWatching();
}

void ServerTimeInit::OnServerTime(bool valid) {
    if (!valid) return;
    if (!loading_ && initRuns_ > 0) return;
    ++initRuns_;
    if (!loading_) eng::log::Info("server time arrived after loading; initialising the player record now");
    player::MyGameInfo::instance().Init();
    if (!loading_) StopWatching();
}

void ServerTimeInit::StopWatching() {
    if (!clock_ || !listener_) return;
    // May run inside the observable's own notification; the event takes removals made
    // while it runs from its next call on.
    clock_->ServerDateTime.Unsubscribe(listener_);
    listener_ = 0;
}

}  // namespace app
