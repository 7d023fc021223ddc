/*
 * Keeps JSON records and raw bytes under text ids in two separate tables. Each change goes to the
 * Database as a write and is then noted in an in-memory map, one map per table. Each read asks the
 * map first and queries SQLite only for an id that was not saved or deleted in this run. An entry
 * that holds nullopt means deleted, so the read stops there.
 */
#include "platform/RecordStore.h"

#include "engine/Log.h"
#include "platform/Database.h"
#include "platform/Statement.h"

namespace platform {

RecordStore::RecordStore(Database& db) : db_(db) {}

void RecordStore::Save(std::string_view id, const nlohmann::json& record) {
    // Text that is not valid UTF-8 (a nickname cut mid-character, say) is saved with the
    // replacement character instead of failing the whole record.
    std::string body = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    db_.Write(Database::kSaveRecord, {std::string(id), body}, "records:" + std::string(id));
    // The move comes last because the write above still needs the text.
    written_[std::string(id)] = std::move(body);
}

std::optional<nlohmann::json> RecordStore::Load(std::string_view id) const {
    std::optional<std::string> body;
    if (auto it = written_.find(id); it != written_.end()) {
        // This copies nullopt for a record deleted in this run, which then returns as missing
        // below without a query.
        body = it->second;
    } else {
        Statement st(db_, "SELECT body FROM records WHERE id = ?1");
        st.Bind(1, id);
        // Text() points into the statement, which ends with this block, so the text is copied out.
        if (st.Step() == SQLITE_ROW) body = std::string(st.Text(0));
    }
    if (!body) return std::nullopt;
    // With exceptions off, bad text gives a discarded value instead of a throw.
    auto parsed = nlohmann::json::parse(*body, nullptr, false);
    if (parsed.is_discarded()) {
        eng::log::Warn("record '{}' is not valid JSON; treated as missing", id);
        return std::nullopt;
    }
    return parsed;
}

bool RecordStore::Has(std::string_view id) const {
    // Only presence is checked, not the text, so true does not promise that Load returns a record.
    if (auto it = written_.find(id); it != written_.end()) return it->second.has_value();
    Statement st(db_, "SELECT 1 FROM records WHERE id = ?1");
    st.Bind(1, id);
    return st.Step() == SQLITE_ROW;
}

void RecordStore::Delete(std::string_view id) {
    db_.Write(Database::kDeleteRecord, {std::string(id)}, "records:" + std::string(id));
    // The entry is kept as a marker. Erasing it would send the next Load back to the table, where
    // the old row may still be.
    written_[std::string(id)] = std::nullopt;
}

void RecordStore::SaveBytes(std::string_view id, const std::string& bytes) {
    if (bytes.empty()) {
        db_.Write(Database::kDeleteRecordBytes, {std::string(id)}, "record_bytes:" + std::string(id));
        // Storing nullopt, not an empty string, makes LoadBytes report the bytes as absent.
        writtenBytes_[std::string(id)] = std::nullopt;
        return;
    }
    db_.Write(Database::kSaveRecordBytes, {std::string(id), Database::Bytes{bytes}},
              "record_bytes:" + std::string(id));
    writtenBytes_[std::string(id)] = bytes;
}

std::optional<std::string> RecordStore::LoadBytes(std::string_view id) const {
    if (auto it = writtenBytes_.find(id); it != writtenBytes_.end()) return it->second;
    Statement st(db_, "SELECT bytes FROM record_bytes WHERE id = ?1");
    st.Bind(1, id);
    if (st.Step() != SQLITE_ROW) return std::nullopt;
    return st.Blob(0);
}

}  // namespace platform
