// The persistent store of whole structured records (JSON) under a text id: the score records,
// the wallet, the WeChat user, the analytics tally, and bytes beside a record (the WeChat user's
// picture). Saving replaces the record atomically.
// What this run saved is read back from memory, so it reads the same while the save file is
// behind (see Database).
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class Database;

class RecordStore {
  public:
    explicit RecordStore(Database& db);

    void Save(std::string_view id, const nlohmann::json& record);
    // Nothing for an id never saved (or whose stored text is not JSON, which is logged).
    std::optional<nlohmann::json> Load(std::string_view id) const;
    bool Has(std::string_view id) const;
    void Delete(std::string_view id);

    // Bytes kept beside the record of that id (its picture), as a BLOB: saved and loaded on
    // their own, so a record's JSON never carries them as text. Empty bytes delete them.
    void SaveBytes(std::string_view id, const std::string& bytes);
    std::optional<std::string> LoadBytes(std::string_view id) const;

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    Database& db_;
    // Bodies saved this run by id; nothing for a record deleted this run.
    std::unordered_map<std::string, std::optional<std::string>, Hash, std::equal_to<>> written_;
    std::unordered_map<std::string, std::optional<std::string>, Hash, std::equal_to<>> writtenBytes_;
};

}  // namespace platform
