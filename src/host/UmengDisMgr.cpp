#include "host/UmengDisMgr.h"

#include <nlohmann/json.hpp>

#include "core/World.h"
#include "engine/Log.h"
#include "host/AdControl.h"
#include "platform/RecordStore.h"

namespace host {
namespace {
template <class Map>
Map LoadMap(const char* id) {
    Map out;
    auto rec = core::World::Current().Records().Load(id);
    if (!rec || !rec->is_object()) return out;
    for (auto& [k, v] : rec->items()) {
        using V = typename Map::mapped_type;
        if constexpr (std::is_same_v<V, bool>) {
            if (v.is_boolean()) out[k] = v.template get<bool>();
        } else {
            if (v.is_number_integer()) out[k] = v.template get<int>();
        }
    }
    return out;
}
}  // namespace

UmengDisMgr::UmengDisMgr() {
    mDic_onPeople = LoadMap<std::map<std::string, bool>>(kPeopleKey);
    mDic_OnNumber = LoadMap<std::map<std::string, int>>(kNumberKey);
    Save();
}

UmengDisMgr& UmengDisMgr::Instance() {
    return core::World::Current().Get<UmengDisMgr>();
}

void UmengDisMgr::CountOnPeoples(const std::string& key, const std::string& label) {
    if (key.empty()) {
        eng::log::Info("埋点key为null");
        return;
    }
    // No separator, as the stored dictionary has always been keyed: "ab"+"c" and "a"+"bc"
    // are one person key, so only the first of them is ever sent.
    const std::string personKey = key + label;
    if (mDic_onPeople.contains(personKey)) return;
    mDic_onPeople[personKey] = true;
    eng::log::Info("埋点:打点人数:{}_{}", key, label);
    Send(key, label);
    SavePeople();
}

void UmengDisMgr::CountOnNumber(const std::string& key, const std::string& label) {
    if (key.empty()) {
        eng::log::Info("埋点key为null");
        return;
    }
    mDic_OnNumber[key] += 1;
    eng::log::Info("埋点:打点次数:{}_{}", key, label);
    Send(key, label);
    SaveNumbers();
}

void UmengDisMgr::Send(const std::string& key, const std::string& label) {
    if (label.empty())
        AdControl::Instance().SendEvent(key);
    else
        AdControl::Instance().SendEvent(key, label);
    if (sent_.size() < 10000) sent_.push_back({key, label});
}

void UmengDisMgr::Save() {
    SavePeople();
    SaveNumbers();
}

// A count rewrites only the dictionary it changed: the per-person one grows by a key per level
// started, and rewriting both on every event made each count cost more than the event.
void UmengDisMgr::SavePeople() {
    core::World::Current().Records().Save(kPeopleKey, nlohmann::json(mDic_onPeople));
}

void UmengDisMgr::SaveNumbers() {
    core::World::Current().Records().Save(kNumberKey, nlohmann::json(mDic_OnNumber));
}

std::vector<UmengDisMgr::Sent> UmengDisMgr::TakeSent() {
    return std::exchange(sent_, {});
}

}  // namespace host
