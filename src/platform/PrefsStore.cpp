/*
 * Keeps a typed copy of the prefs table in memory, loaded once at construction, and answers reads
 * from it. Ordinary sets go through Write, which drops unchanged values, writes waiting tallies
 * first and then updates the copy. Tallies enter the copy at once but wait in later_ until a write
 * or flush takes them. No lock is taken, so calls must not overlap across threads.
 */
#include "platform/PrefsStore.h"

#include <chrono>

#include "platform/Database.h"
#include "platform/Statement.h"

namespace platform {
namespace {
// These numbers are stored in the kind column, so changing one would make existing rows load as
// another type.
enum Kind { kInt = 0, kFloat = 1, kText = 2 };

// Counts on a steady clock, which setting the system time does not move; only differences between
// two readings mean anything.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PrefsStore::PrefsStore(Database& db) : db_(db) {
    Statement st(db_, "SELECT key, kind, ivalue, fvalue, svalue FROM prefs");
    while (st.Step() == SQLITE_ROW) {
        std::string key(st.Text(0));
        switch (st.Int(1)) {
            case kInt:
                cache_[key] = static_cast<int32_t>(st.Int(2));
                break;
            case kFloat:
                cache_[key] = static_cast<float>(st.Real(3));
                break;
            // Any kind other than the two numeric ones loads as text.
            default:
                cache_[key] = std::string(st.Text(4));
                break;
        }
    }
}

// Writes the last tallies, so the database must outlive the store.
PrefsStore::~PrefsStore() {
    Flush();
}

const PrefsStore::Value* PrefsStore::Find(std::string_view key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

int32_t PrefsStore::GetInt(std::string_view key, int32_t def) const {
    const Value* v = Find(key);
    // get_if gives null for another type and nothing is converted: an integer 1 read through
    // GetFloat yields the default.
    const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(def);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void PrefsStore::Write(std::string_view key, Value v) {
    // The game sets many keys every level to values they already hold: skip those writes.
    auto it = cache_.find(key);
    // The comparison includes the type, so replacing integer 1 with float 1.0 is still written.
    if (it != cache_.end() && it->second == v) return;
    if (later_.empty()) {
        WriteNow(key, v);
    } else {
        // The tallies go first, in the same transaction: what is saved never runs ahead of them.
        Database::WriteGroup group(db_);
        // If this key has a waiting tally, its old value is written first and the new one last, so
        // the new one stands. FlushInto leaves cache_ alone, so the iterator found above stays
        // valid.
        FlushInto();
        WriteNow(key, v);
    }
    if (it != cache_.end())
        it->second = std::move(v);
    else
        cache_.emplace(std::string(key), std::move(v));
}

void PrefsStore::WriteNow(std::string_view key, const Value& v) {
    // The order follows ?1 to ?5 of kSetPref: key, kind, integer, float, text. The value columns
    // that the kind does not use get an empty Param.
    std::vector<Database::Param> params{std::string(key)};
    if (auto* i = std::get_if<int32_t>(&v)) {
        params.insert(params.end(), {static_cast<long long>(kInt), static_cast<long long>(*i), {}, {}});
    } else if (auto* f = std::get_if<float>(&v)) {
        params.insert(params.end(), {static_cast<long long>(kFloat), {}, static_cast<double>(*f), {}});
    } else {
        params.insert(params.end(), {static_cast<long long>(kText), {}, {}, std::get<std::string>(v)});
    }
    // A write the file refuses waits in the database and is retried; the value reads back
    // from here for the rest of the run either way.
    db_.Write(Database::kSetPref, std::move(params), "prefs:" + std::string(key));
}

void PrefsStore::SetIntLater(std::string_view key, int32_t value) {
    auto it = cache_.find(key);
    if (it != cache_.end() && it->second == Value(value)) return;
    // Set only when the first tally starts waiting, so one that changes every frame cannot keep
    // pushing its own write back.
    if (later_.empty()) laterSince_ = WallSeconds();
    // Only the newest value is kept: 5, 6 and 7 set in a row lead to one write of 7.
    if (auto l = later_.find(key); l != later_.end())
        l->second = value;
    else
        later_.emplace(std::string(key), value);
    if (it != cache_.end())
        it->second = value;
    else
        cache_.emplace(std::string(key), value);
}

// Opens no transaction itself; both callers hold a WriteGroup around it.
void PrefsStore::FlushInto() {
    auto later = std::move(later_);
    later_.clear();
    for (auto& [key, value] : later) WriteNow(key, value);
}

void PrefsStore::Flush() {
    if (later_.empty()) return;
    Database::WriteGroup group(db_);
    FlushInto();
}

void PrefsStore::FlushIfDue(double seconds) {
    // With the first tally kept at 10.0 and a limit of 1.0, nothing happens at 10.9 and the flush
    // runs at 11.0.
    if (!later_.empty() && WallSeconds() - laterSince_ >= seconds) Flush();
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
    Write(key, value);
}
void PrefsStore::SetFloat(std::string_view key, float value) {
    Write(key, value);
}
void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Write(key, std::string(value));
}

void PrefsStore::DeleteKey(std::string_view key) {
    // A tally left waiting would bring the deleted key back at the next flush.
    if (auto l = later_.find(key); l != later_.end()) later_.erase(l);
    auto it = cache_.find(key);
    if (it == cache_.end()) return;
    db_.Write(Database::kDeletePref, {std::string(key)}, "prefs:" + std::string(key));
    cache_.erase(it);
}

void PrefsStore::DeleteAll() {
    // Waiting tallies are dropped unwritten, for the same reason as in DeleteKey.
    later_.clear();
    db_.Write(Database::kDeleteAllPrefs, {}, "prefs:*");
    cache_.clear();
}

}  // namespace platform
