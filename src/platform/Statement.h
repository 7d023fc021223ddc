// A prepared SQLite statement with bound parameters. Values reach SQL only as bound parameters,
// never spliced into the text. Made from a Database, the statement comes from its cache (prepared
// once per SQL text, so a write costs microseconds) and is reset and unbound when this handle goes
// out of scope; made from a raw connection, it is prepared now and finalized at the end.
#pragma once

#include <sqlite3.h>

#include <string_view>

#include "engine/Log.h"
#include "platform/Database.h"

namespace platform {

class Statement {
  public:
    Statement(Database& db, const char* sql) : db_(db.Handle()), owner_(&db) {
        st_ = db.Acquire(sql, cached_);
        if (!st_) eng::log::Error("database: cannot prepare '{}': {}", sql, sqlite3_errmsg(db_));
    }
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) {
            eng::log::Error("database: cannot prepare '{}': {}", sql, sqlite3_errmsg(db));
            st_ = nullptr;
        }
    }
    ~Statement() {
        if (!st_) return;
        if (cached_)
            owner_->Release(st_);
        else
            sqlite3_finalize(st_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return st_ != nullptr; }
    Statement& Bind(int i, std::string_view text) {
        if (st_) sqlite3_bind_text(st_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, long long v) {
        if (st_) sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    Statement& Bind(int i, double v) {
        if (st_) sqlite3_bind_double(st_, i, v);
        return *this;
    }
    Statement& BindNull(int i) {
        if (st_) sqlite3_bind_null(st_, i);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code (logged).
    int Step() {
        if (!st_) return SQLITE_ERROR;
        int rc = sqlite3_step(st_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) eng::log::Error("database: {}", sqlite3_errmsg(db_));
        return rc;
    }
    long long Int(int col) const { return sqlite3_column_int64(st_, col); }
    double Real(int col) const { return sqlite3_column_double(st_, col); }
    // Valid until the next Step or the end of this handle.
    std::string_view Text(int col) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
        return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(st_, col)))
                 : std::string_view{};
    }
    int Type(int col) const { return sqlite3_column_type(st_, col); }
    // A BLOB column's bytes (read before its size, as SQLite asks).
    std::string Blob(int col) const {
        const void* p = sqlite3_column_blob(st_, col);
        const int n = sqlite3_column_bytes(st_, col);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }

  private:
    sqlite3* db_;
    Database* owner_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    bool cached_ = false;
};

}  // namespace platform
