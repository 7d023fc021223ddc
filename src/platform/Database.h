// The one SQLite database that holds everything the game remembers about the player.
// Opened in the user's data directory (or in memory for tests). A file that cannot be opened
// or fails its integrity check is moved aside, with a clear message, and a fresh one is made.
#pragma once

#include <memory>
#include <string>

struct sqlite3;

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
    bool InMemory() const { return inMemory_; }
    // Where a damaged file was moved, when that happened at open.
    const std::string& MovedAsideTo() const { return movedAside_; }

    // Makes every committed write durable now (the game pauses or quits).
    void Checkpoint();

private:
    sqlite3* db_ = nullptr;
    std::string path_;
    std::string movedAside_;
    bool inMemory_ = false;
};

}  // namespace platform
