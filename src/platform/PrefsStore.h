// The persistent key-value store of the player record: integer, float and text values under
// text keys. A read names its default. Truth values are stored as 0 and 1. Every write is its
// own committed transaction, so a killed process keeps all writes made before it died.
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

    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

private:
    using Value = std::variant<int32_t, float, std::string>;
    void Write(std::string_view key, const Value& v);

    Database& db_;
    // Reads are served from memory; the database is the durable copy.
    std::unordered_map<std::string, Value> cache_;
};

}  // namespace platform
