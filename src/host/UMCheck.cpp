/*
 * Keeps per-key and per-label event counts in memory and stores them as one JSON record. Init
 * loads the record and hands it to a delayed sequence that swaps it in; counting only marks the
 * tally dirty, and SaveNow writes it when asked.
 */
#include "host/UMCheck.h"

#include <nlohmann/json.hpp>

#include "core/World.h"
#include "engine/Log.h"
#include "platform/RecordStore.h"

namespace host {
namespace {
nlohmann::json ToJson(const UmengSave& s) {
    return {{"umengKeyLabel", s.umengKeyLabel}, {"umengKey", s.umengKey}};
}

// Reads what it can: a malformed member is skipped rather than losing the rest.
UmengSave FromJson(const nlohmann::json& j) {
    UmengSave s;
    // Only integers are taken, so a count stored as 3.0 or "3" is skipped while its neighbours
    // still load.
    if (auto it = j.find("umengKey"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items())
            if (v.is_number_integer()) s.umengKey[k] = v.get<int>();
    if (auto it = j.find("umengKeyLabel"); it != j.end() && it->is_object())
        for (auto& [k, inner] : it->items()) {
            if (!inner.is_object()) continue;
            auto& dst = s.umengKeyLabel[k];
            for (auto& [label, v] : inner.items())
                if (v.is_number_integer()) dst[label] = v.get<int>();
        }
    return s;
}
}  // namespace

UMCheck& UMCheck::Instance() {
    return core::World::Current().Get<UMCheck>();
}

UMCheck::~UMCheck() {
    SaveNow();  // the end of the run
}

void UMCheck::Init() {
    if (initDone_) return;
    initDone_ = true;
    auto rec = core::World::Current().Records().Load(kRecordId);
    // Without a usable record no replacement is scheduled, and counts made from the start are
    // kept.
    if (!rec || !rec->is_object()) return;
    StartSequence(ReplaceLater(FromJson(*rec)), "UMCheck.Init");
}

eng::Task UMCheck::ReplaceLater(UmengSave loaded) {
    co_await eng::Wait(0.5);
    // Events counted in the first half second are dropped here, as they always were.
    save_ = std::move(loaded);
    eng::log::Info("key:{}", nlohmann::json(save_.umengKey).dump());
    const size_t n = save_.umengKeyLabel.size();
    nlohmann::json parts[4] = {nlohmann::json::object(), nlohmann::json::object(), nlohmann::json::object(),
                               nlohmann::json::object()};
    size_t i = 0;
    for (auto& [key, labels] : save_.umengKeyLabel) {
        // Splits the keys over four log lines by position. With n = 6 the bounds are 1, 3 and 4.5,
        // so the parts get 1, 2, 2 and 1 keys.
        int part = i < n / 4 ? 0 : i < n / 2 ? 1 : double(i) < 0.75 * double(n) ? 2 : 3;
        parts[part][key] = labels;
        ++i;
    }
    for (int p = 0; p < 4; ++p) eng::log::Info("keylabel{}:{}", p + 1, parts[p].dump());
}

void UMCheck::SaveUmeng(const std::string& key) {
    // A new key starts at zero, so its first event stores 1.
    save_.umengKey[key] += 1;
    dirty_ = true;
}

void UMCheck::SaveUmeng(const std::string& key, const std::string& label) {
    save_.umengKeyLabel[key][label] += 1;
    dirty_ = true;
}

void UMCheck::SaveNow() {
    if (!dirty_) return;
    core::World::Current().Records().Save(kRecordId, ToJson(save_));
    // Cleared only after Save returns, so an exception there leaves the counts marked as unsaved.
    dirty_ = false;
}

}  // namespace host
