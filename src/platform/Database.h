// The one SQLite database that holds everything the game remembers about the player, opened in
// the user's data directory (or in memory for tests) and owned by the World. Every write is a
// committed transaction of its own unless it runs inside a WriteGroup, so a killed process keeps
// all it wrote before it died and never a half-written value. A file that is not a database or
// fails its integrity check is moved aside with a clear message and a fresh one is started; a file
// that merely cannot be reached (no permission, locked) is left untouched and the run keeps its
// progress in memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string movedAside_;
    bool inMemory_ = false;
    int groupDepth_ = 0;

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
