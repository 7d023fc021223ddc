// The persistent store of whole structured records (JSON) under a text id: the score records,
// the wallet, the WeChat user, the analytics tally. Saving replaces the record atomically.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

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

  private:
    Database& db_;
};

}  // namespace platform
