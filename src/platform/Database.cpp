#include "platform/Database.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "util/CrashPoint.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// How long one write may wait for another program's lock: well under a frame. A write that
// does not get the lock in that time waits in the queue and is tried again later.
constexpr int kLockWaitMs = 4;
// At exit the last waiting writes get longer, since no frame is waiting for them.
constexpr int kLockWaitAtExitMs = 3000;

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

// Failures that say the file cannot take a write now (locked, read-only, full, a failing disk):
// the write waits and is tried again. Anything else is a fault of the statement itself.
bool CanWaitFor(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

// A path as a URI file name (for opening with parameters).
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri;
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
    "CREATE TABLE IF NOT EXISTS records (id TEXT PRIMARY KEY, body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS record_bytes (id TEXT PRIMARY KEY, bytes BLOB NOT NULL);";

nlohmann::json ToJson(std::monostate) {
    return nullptr;
}
// The journal is JSON lines: bytes go in as hex under "bytes".
nlohmann::json ToJson(const Database::Bytes& b) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(b.data.size() * 2);
    for (unsigned char c : b.data) {
        hex.push_back(kHex[c >> 4]);
        hex.push_back(kHex[c & 15]);
    }
    return {{"bytes", hex}};
}
std::optional<Database::Bytes> BytesFromJson(const nlohmann::json& j) {
    auto it = j.find("bytes");
    if (it == j.end() || !it->is_string()) return std::nullopt;
    const std::string& hex = it->get_ref<const std::string&>();
    if (hex.size() % 2) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    Database::Bytes b;
    b.data.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        b.data.push_back(static_cast<char>(hi * 16 + lo));
    }
    return b;
}
template <class T>
nlohmann::json ToJson(const T& v) {
    return v;
}

bool IsStoreWrite(const std::string& sql) {
    for (const char* known :
         {Database::kSetPref, Database::kDeletePref, Database::kDeleteAllPrefs, Database::kSaveRecord,
          Database::kDeleteRecord, Database::kSaveRecordBytes, Database::kDeleteRecordBytes})
        if (sql == known) return true;
    return false;
}

bool HasFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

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
    if (!inMemory_ && OpenFile()) {
        ReplayJournal();
        return;
    }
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
        sqlite3_busy_timeout(db_, kLockWaitMs);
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
    if (first == Outcome::Ok) {
        readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
        if (readOnly_)
            eng::log::Error(
                "the save file {} can be read but not written; the game plays on from it and keeps "
                "trying to save",
                path_);
        return true;
    }
    close();
    if (first == Outcome::Unavailable) {
        std::string readWhy;
        if (HasFile(path_) && OpenReadOnly(readWhy)) {
            eng::log::Error(
                "the save file {} can be read but not written ({}); the game plays on from it and "
                "keeps trying to save",
                path_, why);
            return true;
        }
        eng::log::Error(
            "the save file {} cannot be used ({}); it is left as it is and this run keeps its "
            "progress in memory only",
            path_, why);
        cannotSave_ = true;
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
    cannotSave_ = true;
    return false;
}

// A file in a folder the game may not write to: read it as it is, and play on from it. SQLite
// needs to write beside a journaled file even to read it, unless told the file is immutable.
bool Database::OpenReadOnly(std::string& why) {
    for (bool immutable : {false, true}) {
        std::string name = immutable ? FileUri(path_) + "?immutable=1" : path_;
        int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, kLockWaitMs);
            why = RunCheck(db_, "PRAGMA quick_check", rc);
            if (rc == SQLITE_OK && why == "ok") {
                readOnly_ = true;
                return true;
            }
        } else {
            why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        }
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }
    return false;
}

// The save file may have become writable (the folder's rights were fixed, another program let
// go of it): a new read-write connection replaces the read-only one when it can really write.
bool Database::ReopenWritable() {
    // Reading the file made its journal files with the file's own rights; once the file may be
    // written they must be writable too, as SQLite would have made them.
    std::error_code ec;
    auto rights = fs::status(path_, ec).permissions();
    if (ec || access(path_.c_str(), W_OK) != 0) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string side = path_ + suffix;
        if (HasFile(side) && access(side.c_str(), W_OK) != 0) fs::permissions(side, rights, ec);
    }
    sqlite3* fresh = nullptr;
    auto fail = [&] {
        if (fresh) sqlite3_close(fresh);
        return false;
    };
    if (sqlite3_open_v2(path_.c_str(), &fresh, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return fail();
    sqlite3_extended_result_codes(fresh, 1);
    sqlite3_busy_timeout(fresh, kLockWaitMs);
    if (sqlite3_db_readonly(fresh, "main") != 0) return fail();
    if (sqlite3_exec(fresh, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                     nullptr) != SQLITE_OK ||
        sqlite3_exec(fresh, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    FinalizeCache();
    sqlite3_close(db_);
    db_ = fresh;
    readOnly_ = false;
    return true;
}

int Database::Run(const char* sql, const std::vector<Param>& params) {
    bool cached = false;
    sqlite3_stmt* st = Acquire(sql, cached);
    if (!st) return db_ ? sqlite3_extended_errcode(db_) : SQLITE_ERROR;
    for (size_t i = 0; i < params.size(); ++i) {
        int at = static_cast<int>(i + 1);
        const Param& p = params[i];
        if (auto* n = std::get_if<long long>(&p))
            sqlite3_bind_int64(st, at, *n);
        else if (auto* d = std::get_if<double>(&p))
            sqlite3_bind_double(st, at, *d);
        else if (auto* t = std::get_if<std::string>(&p))
            sqlite3_bind_text(st, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        else if (auto* b = std::get_if<Bytes>(&p))
            sqlite3_bind_blob(st, at, b->data.data(), static_cast<int>(b->data.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(st, at);
    }
    int rc = sqlite3_step(st);
    if (cached)
        Release(st);
    else
        sqlite3_finalize(st);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

void Database::Write(const char* sql, std::vector<Param> params, std::string row) {
    if (!db_) return;
    if (groupWaits_ || !waiting_.empty() || readOnly_) {
        // Behind already: keep the order, the file gets this after what waits before it.
        const bool first = waiting_.empty() && !groupWaits_;
        Hold({sql, std::move(params), std::move(row)});
        if (first) FellBehind(SQLITE_READONLY);
        return;
    }
    int rc = Run(sql, params);
    if (rc == SQLITE_OK) {
        if (groupDepth_ > 0) groupDone_.push_back({sql, std::move(params), std::move(row)});
        return;
    }
    if (!CanWaitFor(rc)) {
        eng::log::Error("database: {} failed: {}", sql, sqlite3_errstr(rc));
        return;
    }
    if (groupDepth_ > 0) {
        // The group lands whole or not at all: what it wrote so far waits with the rest of it.
        Exec(db_, "ROLLBACK");
        groupWaits_ = true;
        for (auto& done : groupDone_) Hold(std::move(done));
        groupDone_.clear();
    }
    Hold({sql, std::move(params), std::move(row)});
    FellBehind(rc);
}

void Database::Hold(Pending p) {
    if (groupDepth_ > 0)
        groupLine_.push_back(p);
    else
        Journal({p});
    Queue(std::move(p));
}

void Database::Queue(Pending p) {
    // Every waiting write lands in one transaction, so only the last write of a row matters;
    // writes of different rows keep their order.
    const bool all = p.row.size() > 1 && p.row.back() == '*';
    const std::string table = all ? p.row.substr(0, p.row.size() - 1) : std::string();
    std::erase_if(waiting_,
                  [&](const Pending& w) { return w.row == p.row || (all && w.row.starts_with(table)); });
    waiting_.push_back(std::move(p));
}

void Database::Journal(const std::vector<Pending>& ops) {
    if (inMemory_ || ops.empty()) return;
    nlohmann::json line = nlohmann::json::array();
    for (auto& op : ops) {
        nlohmann::json params = nlohmann::json::array();
        for (auto& v : op.params) std::visit([&](auto& x) { params.push_back(ToJson(x)); }, v);
        line.push_back({{"sql", op.sql}, {"params", params}, {"row", op.row}});
    }
    std::FILE* f = std::fopen(JournalPath().c_str(), "a");
    bool ok =
        f && std::fputs((line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n").c_str(),
                        f) >= 0;
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok && !journalFailed_) {
        journalFailed_ = true;
        eng::log::Warn("the journal {} of waiting writes cannot be written either; they live in memory only",
                       JournalPath());
    }
}

// A run killed while its writes waited left them in the journal: they land now, before the
// stores read the file, or the journal is kept aside when the file still refuses them.
void Database::ReplayJournal() {
    if (inMemory_ || !HasFile(JournalPath())) return;
    std::ifstream in(JournalPath());
    size_t lines = 0, skipped = 0;
    for (std::string text; std::getline(in, text);) {
        ++lines;
        auto line = nlohmann::json::parse(text, nullptr, false);
        std::vector<Pending> ops;
        bool sound = line.is_array();
        for (auto& op : sound ? line : nlohmann::json::array()) {
            auto field = [&](const char* k) {
                return op.is_object() && op.contains(k) ? op[k] : nlohmann::json();
            };
            const auto sql = field("sql"), params = field("params"), row = field("row");
            if (!sql.is_string() || !IsStoreWrite(sql.get<std::string>()) || !params.is_array() ||
                !row.is_string()) {
                sound = false;
                break;
            }
            Pending p{sql.get<std::string>(), {}, row.get<std::string>()};
            for (auto& v : params) {
                if (v.is_number_integer())
                    p.params.emplace_back(v.get<long long>());
                else if (v.is_number())
                    p.params.emplace_back(v.get<double>());
                else if (v.is_string())
                    p.params.emplace_back(v.get<std::string>());
                else if (auto b = v.is_object() ? BytesFromJson(v) : std::nullopt)
                    p.params.emplace_back(std::move(*b));
                else
                    p.params.emplace_back(std::monostate{});
            }
            ops.push_back(std::move(p));
        }
        if (!sound) {
            ++skipped;  // cut short by the kill, or not ours
            continue;
        }
        for (auto& p : ops) Queue(std::move(p));
    }
    in.close();
    if (skipped) eng::log::Warn("skipped {} unreadable lines of the journal {}", skipped, JournalPath());
    const size_t count = waiting_.size();
    sqlite3_busy_timeout(db_, kLockWaitAtExitMs);
    bool saved = Retry();
    sqlite3_busy_timeout(db_, kLockWaitMs);
    if (saved) {
        eng::log::Info("saved {} writes that the last run could not save before it ended", count);
        return;
    }
    std::string aside = JournalPath() + "-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    fs::rename(JournalPath(), aside, ec);
    waiting_.clear();
    eng::log::Error("the last run's {} unsaved writes ({} lines) cannot be saved now either; kept in {}",
                    count, lines, aside);
}

void Database::FellBehind(int rc) {
    if (behind_) return;
    behind_ = true;
    eng::log::Error(
        "the save file {} does not take writes now ({}); progress is kept and saved as soon as it "
        "does",
        path_, sqlite3_errstr(rc));
    if (onFellBehind) onFellBehind();
}

bool Database::TakeSavingTroubleNotice() {
    if (noticeTaken_ || !SavingBehind()) return false;
    noticeTaken_ = true;
    return true;
}

bool Database::Retry() {
    if (waiting_.empty()) return true;
    if (!db_ || cannotSave_ || groupDepth_ > 0) return false;
    if (readOnly_ && !ReopenWritable()) return false;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    for (auto& p : waiting_) {
        if (Run(p.sql.c_str(), p.params) != SQLITE_OK) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    eng::log::Info("the save file {} takes writes again; {} waiting writes saved", path_, waiting_.size());
    waiting_.clear();
    behind_ = false;
    std::error_code ec;
    fs::remove(JournalPath(), ec);
    return true;
}

Database::~Database() {
    if (!db_) return;
    if (groupDepth_ > 0 && !groupWaits_) Exec(db_, "COMMIT");  // a group outliving its database still lands
    groupDepth_ = 0;
    if (!waiting_.empty()) {
        sqlite3_busy_timeout(db_, kLockWaitAtExitMs);
        if (!Retry())
            eng::log::Error("the save file {} still refuses writes at exit; the last {} changes are lost",
                            path_, waiting_.size());
    }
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
    if (!db_ || inMemory_ || readOnly_) return true;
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
    if (db_.groupDepth_++ != 0 || !db_.db_) return;
    if (!db_.waiting_.empty() || db_.readOnly_) {
        db_.groupWaits_ = true;
        return;
    }
    int rc = sqlite3_exec(db_.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        db_.groupWaits_ = true;
        db_.FellBehind(rc);
    }
}

Database::WriteGroup::~WriteGroup() {
    if (--db_.groupDepth_ != 0 || !db_.db_) return;
    auto done = std::move(db_.groupDone_);
    db_.groupDone_.clear();
    auto line = std::move(db_.groupLine_);
    db_.groupLine_.clear();
    if (db_.groupWaits_) {
        db_.groupWaits_ = false;
        db_.Journal(line);
        return;
    }
    util::CrashPoint("store.commit");
    int rc = sqlite3_exec(db_.db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        util::CrashPoint("store.committed");
        return;
    }
    sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    db_.Journal(done);
    for (auto& p : done) db_.Queue(std::move(p));
    db_.FellBehind(rc);
}

}  // namespace platform
