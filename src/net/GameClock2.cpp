#include "net/GameClock2.h"

#include "core/World.h"

namespace net {

GameClockOnTimeStamp& GameClock2::GameClock() { return core::World::Current().Get<GameClockOnTimeStamp>(); }

}  // namespace net
