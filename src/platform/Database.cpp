#include "platform/Database.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        eng::log::Error("database: {} failed: {}", sql, err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// A file that SQLite can reach but not read as a database; anything else (no permission, a
// lock held elsewhere, a full disk) says nothing about the file's health.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// "ok", or what the check found; rc is the SQLite code of a failure to run it.
std::string RunCheck(sqlite3* db, const char* pragma, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, pragma, -1, &st, nullptr);
    if (rc != SQLITE_OK) return sqlite3_errmsg(db);
    std::string first;
    int rows = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (rows++ == 0) {
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            first = t ? t : "";
        }
    }
    std::string result = rc == SQLITE_DONE ? (rows == 1 ? first : first + " ...") : sqlite3_errmsg(db);
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return result;
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ivalue INTEGER, "
    "fvalue REAL, svalue TEXT);"
    "CREATE TABLE IF NOT EXISTS records (id TEXT PRIMARY KEY, body TEXT NOT NULL);";

// A name beside the damaged file that no earlier move took: "redtile.db.damaged-20261222-193000".
std::string AsideName(const std::string& path) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

Database::Database(const std::string& path) : path_(path.empty() ? ":memory:" : path) {
    inMemory_ = path_ == ":memory:";
    if (!inMemory_ && OpenFile()) return;
    inMemory_ = true;
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !Exec(db_, kSchema))
        eng::log::Error("database: cannot even open an in-memory database");
}

// Opens the save file, moving a damaged one aside first. False: keep this run in memory.
bool Database::OpenFile() {
    enum class Outcome { Ok, Damaged, Unavailable };
    std::string why;
    auto attempt = [&]() -> Outcome {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            return IsDamage(rc) ? Outcome::Damaged : Outcome::Unavailable;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 2000);
        why = RunCheck(db_, "PRAGMA quick_check", rc);
        if (rc != SQLITE_OK) return IsDamage(rc) ? Outcome::Damaged : Outcome::Unavailable;
        if (why != "ok") return Outcome::Damaged;
        // WAL makes every commit atomic and lets a killed process keep all it committed;
        // NORMAL sync keeps commits cheap, and Checkpoint() makes them power-cut safe.
        char* err = nullptr;
        if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                         &err) != SQLITE_OK ||
            sqlite3_exec(db_, kSchema, nullptr, nullptr, &err) != SQLITE_OK) {
            why = err ? err : "?";
            sqlite3_free(err);
            return IsDamage(sqlite3_extended_errcode(db_)) ? Outcome::Damaged : Outcome::Unavailable;
        }
        return Outcome::Ok;
    };
    auto close = [&] {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    };

    Outcome first = attempt();
    if (first == Outcome::Ok) return true;
    close();
    if (first == Outcome::Unavailable) {
        eng::log::Error(
            "the save file {} cannot be used ({}); it is left as it is and this run keeps its "
            "progress in memory only",
            path_, why);
        return false;
    }

    // Never overwrite a damaged file: keep it (and its journal) beside the new one for recovery.
    std::string aside = AsideName(path_);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        eng::log::Error(
            "the save file {} is damaged ({}) and could not be moved aside ({}); it is left as it "
            "is and this run keeps its progress in memory only",
            path_, why, ec.message());
        return false;
    }
    if (fs::exists(path_ + "-wal", ec)) fs::rename(path_ + "-wal", aside + "-wal", ec);
    fs::remove(path_ + "-shm", ec);  // only an index of the journal, rebuilt from it
    movedAside_ = aside;
    eng::log::Error("the save file {} is damaged ({}); it was moved to {} and a new save file was started",
                    path_, why, aside);
    if (attempt() == Outcome::Ok) return true;
    close();
    eng::log::Error("cannot start a new save file {} ({}); this run keeps its progress in memory only", path_,
                    why);
    return false;
}

Database::~Database() {
    if (!db_) return;
    if (groupDepth_ > 0) Exec(db_, "COMMIT");  // a group outliving its database still lands
    FinalizeCache();
    Checkpoint();
    sqlite3_close(db_);
}

void Database::FinalizeCache() {
    for (auto& [sql, c] : cache_)
        if (c.st) sqlite3_finalize(c.st);
    cache_.clear();
}

bool Database::Checkpoint() {
    if (!db_ || inMemory_) return true;
    int logFrames = 0, copied = 0;
    // TRUNCATE waits for the journal to be copied into the database, syncs both files and
    // empties the journal, so everything committed so far survives a power cut.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied);
    if (rc != SQLITE_OK) {
        eng::log::Error("database: saving to disk failed: {}", sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool Database::CheckIntegrity() {
    if (!db_) return false;
    int rc = SQLITE_OK;
    std::string result = RunCheck(db_, "PRAGMA integrity_check", rc);
    if (rc != SQLITE_OK || result != "ok") {
        eng::log::Error("database: integrity check of {} failed: {}", path_, result);
        return false;
    }
    return true;
}

sqlite3_stmt* Database::Acquire(const char* sql, bool& cached) {
    cached = false;
    if (!db_) return nullptr;
    auto it = cache_.find(std::string_view(sql));
    if (it != cache_.end() && !it->second.inUse) {
        it->second.inUse = true;
        cached = true;
        return it->second.st;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        return nullptr;
    if (it == cache_.end()) {
        cache_.emplace(sql, CachedStatement{st, true});
        cached = true;
    }
    // Else the cached one is busy (a statement used while another of its kind is open): this
    // one is a one-off and gets finalized.
    return st;
}

void Database::Release(sqlite3_stmt* st) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    // A handful of statement kinds: a scan is cheaper than a second index.
    for (auto& [sql, c] : cache_)
        if (c.st == st) {
            c.inUse = false;
            return;
        }
    sqlite3_finalize(st);
}

Database::WriteGroup::WriteGroup(Database& db) : db_(db) {
    if (db_.groupDepth_++ == 0 && db_.db_) Exec(db_.db_, "BEGIN IMMEDIATE");
}

Database::WriteGroup::~WriteGroup() {
    if (--db_.groupDepth_ == 0 && db_.db_) Exec(db_.db_, "COMMIT");
}

}  // namespace platform
