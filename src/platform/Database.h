// The one SQLite database that holds everything the game remembers about the player, opened in
// the user's data directory (or in memory for tests) and owned by the World. Every write is a
// committed transaction of its own unless it runs inside a WriteGroup, so a killed process keeps
// all it wrote before it died and never a half-written value. A file that is not a database or
// fails its integrity check is moved aside with a clear message and a fresh one is started.
//
// A save file that can be read but not written (read-only file or folder, a full disk, another
// program holding its write lock) never costs the player progress: the run plays on from what is
// stored, and the writes the file refused wait here, in order, and are tried again (Retry) until
// the file takes them. No write waits for a lock longer than a few milliseconds, so a locked file
// never freezes a frame. Only a file that cannot even be read is left alone, and that run keeps
// its progress in memory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Database {
  public:
    // path ":memory:" (or empty) opens a private in-memory database.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* Handle() const { return db_; }
    const std::string& Path() const { return path_; }
    // True for a test database, and for a run whose save file could not be used.
    bool InMemory() const { return inMemory_; }
    // Where a damaged file was moved, when that happened at open.
    const std::string& MovedAsideTo() const { return movedAside_; }

    // The stores' writes: the only statements Write is given, and the only ones a journal of
    // waiting writes may hold.
    static constexpr const char* kSetPref =
        "INSERT INTO prefs (key, kind, ivalue, fvalue, svalue) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, "
        "fvalue = excluded.fvalue, svalue = excluded.svalue";
    static constexpr const char* kDeletePref = "DELETE FROM prefs WHERE key = ?1";
    static constexpr const char* kDeleteAllPrefs = "DELETE FROM prefs";
    static constexpr const char* kSaveRecord =
        "INSERT INTO records (id, body) VALUES (?1, ?2) ON CONFLICT(id) DO UPDATE SET body = excluded.body";
    static constexpr const char* kDeleteRecord = "DELETE FROM records WHERE id = ?1";
    // Bytes kept beside a record (a picture), so the record's JSON stays small text.
    static constexpr const char* kSaveRecordBytes =
        "INSERT INTO record_bytes (id, bytes) VALUES (?1, ?2) ON CONFLICT(id) DO UPDATE SET bytes = "
        "excluded.bytes";
    static constexpr const char* kDeleteRecordBytes = "DELETE FROM record_bytes WHERE id = ?1";

    // A value bound to a write.
    // Bytes bound as a BLOB (a std::string is bound as text).
    struct Bytes {
        std::string data;
    };
    using Param = std::variant<std::monostate, long long, double, std::string, Bytes>;
    // Runs one INSERT, UPDATE or DELETE with bound values. `row` names what it changes
    // ("prefs:KEY", "records:ID"; "prefs:*" for every key) so that, while writes wait for the
    // file, a later write of the same row replaces the earlier one instead of queueing twice.
    void Write(const char* sql, std::vector<Param> params, std::string row);

    // Writes of this run that the save file has not taken yet (kept in order, retried).
    size_t WaitingWrites() const { return waiting_.size(); }
    // True while progress is not reaching the save file: writes wait, or the file could not be
    // used at all this run.
    bool SavingBehind() const { return !waiting_.empty() || cannotSave_; }
    // True once per run, the first time saving fell behind (the game tells the player then).
    bool TakeSavingTroubleNotice();
    // Tries the waiting writes now, all in one transaction, reopening a read-only save file for
    // writing first. True when none waits any more. Never inside a WriteGroup.
    bool Retry();
    // Called when writes start to wait, so the owner can schedule Retry.
    std::function<void()> onFellBehind;

    // Makes every committed write durable on disk now (the game pauses or quits). Commits are
    // atomic at once, but with the fast sync mode the last ones could still be lost to a power
    // cut until this has run. Answers false (and logs) when the disk refused.
    bool Checkpoint();
    // A full integrity check of the open database.
    bool CheckIntegrity();

    // Writes made while a group lives are committed together when the last open group ends,
    // so a reader (or a process killed half-way) sees all of them or none. Groups nest.
    class WriteGroup {
      public:
        explicit WriteGroup(Database& db);
        ~WriteGroup();
        WriteGroup(const WriteGroup&) = delete;
        WriteGroup& operator=(const WriteGroup&) = delete;

      private:
        Database& db_;
    };

  private:
    friend class Statement;
    // A prepared statement for this SQL text, prepared once per connection; null on error.
    // `cached` tells whether it must be handed back through Release (else it is finalized).
    sqlite3_stmt* Acquire(const char* sql, bool& cached);
    void Release(sqlite3_stmt* st);
    void FinalizeCache();
    bool OpenFile();
    bool OpenReadOnly(std::string& why);
    bool ReopenWritable();
    // SQLITE_OK or the code of the failure; never logs.
    int Run(const char* sql, const std::vector<Param>& params);
    struct Pending {
        std::string sql;
        std::vector<Param> params;
        std::string row;
    };
    // Keeps a write that the file refused, in order, and in the journal beside the file.
    void Hold(Pending p);
    void Queue(Pending p);
    // Appends writes to the journal as one line: a killed run's waiting writes are saved by the
    // next start (a line cut short by the kill is skipped whole, so a group lands whole or not).
    void Journal(const std::vector<Pending>& ops);
    void ReplayJournal();
    std::string JournalPath() const { return path_ + "-waiting"; }
    void FellBehind(int rc);

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string movedAside_;
    bool inMemory_ = false;
    bool readOnly_ = false;    // the file opened for reading only
    bool cannotSave_ = false;  // the file could not be opened at all: this run is memory-only
    bool noticeTaken_ = false;
    bool behind_ = false;  // writes wait since the last time the file took them all
    int groupDepth_ = 0;

    std::vector<Pending> waiting_;
    // The open group's writes so far, and whether the group waits (its writes go to waiting_).
    std::vector<Pending> groupDone_;
    bool groupWaits_ = false;
    std::vector<Pending> groupLine_;  // a waiting group's writes, journaled when it ends
    bool journalFailed_ = false;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    struct CachedStatement {
        sqlite3_stmt* st = nullptr;
        bool inUse = false;
    };
    std::unordered_map<std::string, CachedStatement, Hash, std::equal_to<>> cache_;
};

}  // namespace platform
