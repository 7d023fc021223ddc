#include "economy/ConfigMgr.h"

#include "core/World.h"
#include "engine/Log.h"

namespace economy {

ConfigMgr& ConfigMgr::Instance() { return core::World::Current().Get<ConfigMgr>(); }

void ConfigMgr::UpdateUserValueTT(const std::string& ecpmOnce) {
    eng::log::Info("UpdateUserValueTT({}) before the server tuning exists", ecpmOnce);
}

}  // namespace economy
