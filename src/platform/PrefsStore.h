// The persistent key-value store of the player record: 32-bit integer, float and text values
// under case-sensitive text keys. A read names its default; truth values are stored as 0 and 1.
// Reads are served from memory; every write goes to the database at once as its own committed
// transaction (or as part of an open Database::WriteGroup), so a value written is read back at
// once, and a killed process keeps every write it made before it died. Owned by the World.
//
// The one exception is a tally that changes many times a second and that nothing of value
// rests on (the tiles removed, counted per tile): SetIntLater keeps it in memory and writes it
// with the next ordinary write, at the latest a second later (FlushIfDue, called every frame),
// on pause and at exit. A kill can lose only that last second of tallies; since they are
// written first in the same transaction as any ordinary write, nothing saved ever counts on a
// tally the file does not have.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace platform {

class Database;

class PrefsStore {
  public:
    explicit PrefsStore(Database& db);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A key stored under another type reads as absent (the default).
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // A tally's new value: read back at once, written by the next ordinary write or Flush.
    void SetIntLater(std::string_view key, int32_t value);
    // Writes the tallies kept in memory now, in one transaction.
    void Flush();
    // Flush when the oldest tally kept has waited `seconds` (wall clock) or more.
    void FlushIfDue(double seconds = 1.0);
    size_t PendingTallies() const { return later_.size(); }

  private:
    using Value = std::variant<int32_t, float, std::string>;
    void Write(std::string_view key, Value v);
    const Value* Find(std::string_view key) const;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    void WriteNow(std::string_view key, const Value& v);
    void FlushInto();

    Database& db_;
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> cache_;
    // Tallies not written yet, by key, and when the first of them was kept.
    std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> later_;
    double laterSince_ = 0;
};

}  // namespace platform
