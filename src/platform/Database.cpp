#include "platform/Database.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "engine/Log.h"

namespace platform {
namespace {

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        eng::log::Error("database: {} failed: {}", sql, err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool IntegrityOk(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) return false;
    bool ok = sqlite3_step(st) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    return ok;
}

bool Setup(sqlite3* db, bool inMemory) {
    if (!inMemory) {
        // WAL keeps every commit atomic and lets a killed process lose nothing committed;
        // NORMAL sync makes commits cheap and durable at the next checkpoint.
        if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=NORMAL")) return false;
    }
    return Exec(db,
                "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ivalue INTEGER, "
                "fvalue REAL, svalue TEXT);"
                "CREATE TABLE IF NOT EXISTS records (id TEXT PRIMARY KEY, body TEXT NOT NULL);");
}

sqlite3* OpenAt(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (db) sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    return db;
}

}  // namespace

Database::Database(const std::string& path) : path_(path.empty() ? ":memory:" : path) {
    inMemory_ = path_ == ":memory:";
    db_ = OpenAt(path_);
    if (db_ && IntegrityOk(db_) && Setup(db_, inMemory_)) return;

    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    if (!inMemory_) {
        // Never overwrite a damaged file silently: keep it beside the new one for recovery.
        auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
        movedAside_ = path_ + ".damaged-" + std::to_string(stamp);
        std::error_code ec;
        std::filesystem::rename(path_, movedAside_, ec);
        for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(path_ + suffix, ec);
        eng::log::Error("the save file {} could not be opened or is damaged; it was moved to {} and a new one "
                        "was started",
                        path_, movedAside_);
        db_ = OpenAt(path_);
        if (db_ && Setup(db_, false)) return;
        if (db_) sqlite3_close(db_);
        eng::log::Error("cannot create the save file {}; progress of this run is kept in memory only", path_);
    }
    inMemory_ = true;
    db_ = OpenAt(":memory:");
    Setup(db_, true);
}

Database::~Database() {
    if (!db_) return;
    Checkpoint();
    sqlite3_close(db_);
}

void Database::Checkpoint() {
    if (db_ && !inMemory_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace platform
