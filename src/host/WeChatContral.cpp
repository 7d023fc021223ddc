#include "host/WeChatContral.h"

#include "core/World.h"

namespace host {

WeChatContral& WeChatContral::Instance() {
    return core::World::Current().Get<WeChatContral>();
}

}  // namespace host
