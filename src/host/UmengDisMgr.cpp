#include "host/UmengDisMgr.h"

#include "core/World.h"
#include "engine/Log.h"

namespace host {

UmengDisMgr& UmengDisMgr::Instance() { return core::World::Current().Get<UmengDisMgr>(); }

void UmengDisMgr::CountOnPeoples(const std::string& key, const std::string& label) {
    eng::log::Info("analytics per person {} {}", key, label);
}
void UmengDisMgr::CountOnNumber(const std::string& key, const std::string& label) {
    eng::log::Info("analytics per occurrence {} {}", key, label);
}

}  // namespace host
