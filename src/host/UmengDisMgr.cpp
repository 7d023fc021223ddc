#include "host/UmengDisMgr.h"

#include <nlohmann/json.hpp>

#include <chrono>

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "host/AdControl.h"
#include "host/UMCheck.h"
#include "platform/Database.h"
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

// A headless run writes the counts this often at most (wall-clock seconds).
constexpr double kHeadlessSaveEvery = 0.5;

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

UmengDisMgr::UmengDisMgr() {
    mDic_onPeople = LoadMap<std::map<std::string, bool>>(kPeopleKey);
    mDic_OnNumber = LoadMap<std::map<std::string, int>>(kNumberKey);
    SavePeople();
    SaveNumbers();
    auto& engine = core::World::Current().Engine();
    // A game sent to the background may be killed there without another frame.
    pauseListener_ = engine.onApplicationPause.Add([this](bool paused) {
        if (paused && Dirty()) SaveNow();
    });
    // Headless frames come thousands a second: their counts are written in batches.
    const bool headless = core::World::Current().Options().headless;
    frameListener_ = engine.onFrameEnd.Add([this, headless] {
        if (Dirty() && (!headless || WallSeconds() - lastSave_ >= kHeadlessSaveEvery)) SaveNow();
    });
}

UmengDisMgr::~UmengDisMgr() {
    // The end of the run: what the last frames counted (UMCheck saves its own tally as it
    // goes, since either may go first).
    if (peopleDirty_ || numbersDirty_) {
        platform::Database::WriteGroup together(core::World::Current().Db());
        if (peopleDirty_) SavePeople();
        if (numbersDirty_) SaveNumbers();
    }
    auto& engine = core::World::Current().Engine();
    engine.onApplicationPause.Remove(pauseListener_);
    engine.onFrameEnd.Remove(frameListener_);
}

bool UmengDisMgr::Dirty() const {
    if (peopleDirty_ || numbersDirty_) return true;
    auto* check = core::World::Current().Find<UMCheck>();
    return check && check->Dirty();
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
    peopleDirty_ = true;
}

void UmengDisMgr::CountOnNumber(const std::string& key, const std::string& label) {
    if (key.empty()) {
        eng::log::Info("埋点key为null");
        return;
    }
    mDic_OnNumber[key] += 1;
    eng::log::Info("埋点:打点次数:{}_{}", key, label);
    Send(key, label);
    numbersDirty_ = true;
}

void UmengDisMgr::Send(const std::string& key, const std::string& label) {
    if (label.empty())
        AdControl::Instance().SendEvent(key);
    else
        AdControl::Instance().SendEvent(key, label);
    if (sent_.size() < 10000) sent_.push_back({key, label});
}

void UmengDisMgr::SaveNow() {
    auto& world = core::World::Current();
    platform::Database::WriteGroup together(world.Db());
    // Only what changed: the per-person dictionary grows by a key per level started.
    if (peopleDirty_) SavePeople();
    if (numbersDirty_) SaveNumbers();
    if (auto* check = world.Find<UMCheck>()) check->SaveNow();
    lastSave_ = WallSeconds();
}

void UmengDisMgr::SavePeople() {
    core::World::Current().Records().Save(kPeopleKey, nlohmann::json(mDic_onPeople));
    peopleDirty_ = false;
}

void UmengDisMgr::SaveNumbers() {
    core::World::Current().Records().Save(kNumberKey, nlohmann::json(mDic_OnNumber));
    numbersDirty_ = false;
}

std::vector<UmengDisMgr::Sent> UmengDisMgr::TakeSent() {
    return std::exchange(sent_, {});
}

}  // namespace host
