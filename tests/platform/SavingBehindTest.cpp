// A save file that does not take writes for a while (another program holds its lock, it is
// read-only, the disk is full) must cost the player nothing: the run reads what is stored,
// plays on, keeps its writes in order and saves them once the file takes them again. And two
// games on one data directory: the second is refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/Database.h"
#include "platform/PrefsStore.h"
#include "platform/RecordStore.h"
#include "support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;
using platform::Database;
using platform::PrefsStore;
using platform::RecordStore;

namespace {

class SavingBehind : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::log::SetQuiet(true);
        eng::log::ClearCaptured();
    }
    // A test may leave the folder read-only; the folder's removal needs it writable again.
    void TearDown() override { chmod(dir_.c_str(), 0700); }
    // What a fresh connection (another reader) finds on disk.
    long long StoredInt(const std::string& key) const {
        sqlite3* raw = nullptr;
        long long value = -1;
        if (sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw, "SELECT ivalue FROM prefs WHERE key = ?1", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(raw);
        return value;
    }
    int StoredCoins() const {
        Database db(path_);
        auto red = RecordStore(db).Load("redDataKey");
        return red ? (*red)["redIcon"].get<int>() : -1;
    }

    testing_support::TempDir tmp_;
    const fs::path dir_ = tmp_.Path();
    const std::string path_ = (dir_ / "redtile.db").string();
};

// A second connection (another program) holding the write lock.
struct LockHolder {
    explicit LockHolder(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void Release() {
        if (db) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    ~LockHolder() { Release(); }
    sqlite3* db = nullptr;
    bool ok = false;
};

TEST_F(SavingBehind, ALockedFileKeepsTheWritesInOrderAndTakesThemWhenFree) {
    Database db(path_);
    PrefsStore prefs(db);
    RecordStore records(db);
    prefs.SetInt("Alllevel", 1);
    LockHolder other(path_);
    ASSERT_TRUE(other.ok);

    prefs.SetInt("Alllevel", 2);
    {
        Database::WriteGroup group(db);  // a credit and the flag that says it was paid
        records.Save("redDataKey", {{"redIcon", 1888}});
        prefs.SetInt("isNew", 1);
    }
    prefs.SetInt("Alllevel", 3);
    prefs.DeleteKey("gone");
    EXPECT_EQ(prefs.GetInt("Alllevel"), 3) << "the run reads its own writes while they wait";
    EXPECT_EQ((*records.Load("redDataKey"))["redIcon"], 1888);
    EXPECT_TRUE(db.SavingBehind());
    EXPECT_GT(db.WaitingWrites(), 0u);
    EXPECT_FALSE(db.Retry()) << "still locked";
    EXPECT_EQ(StoredInt("Alllevel"), 1);

    other.Release();
    ASSERT_TRUE(db.Retry());
    EXPECT_FALSE(db.SavingBehind());
    EXPECT_EQ(StoredInt("Alllevel"), 3) << "the last write of a key wins";
    EXPECT_EQ(StoredInt("isNew"), 1);
    EXPECT_EQ(StoredCoins(), 1888);
    prefs.SetInt("Alllevel", 4);
    EXPECT_EQ(StoredInt("Alllevel"), 4) << "writes go straight to the file again";
}

TEST_F(SavingBehind, WritesStillWaitingAtExitAreSavedThen) {
    {
        Database db(path_);
        PrefsStore prefs(db);
        LockHolder other(path_);
        ASSERT_TRUE(other.ok);
        prefs.SetInt("next_level", 7);
        ASSERT_TRUE(db.SavingBehind());
        other.Release();
    }  // the game quits before its next retry
    EXPECT_EQ(StoredInt("next_level"), 7);
}

// A game killed while its writes wait for the lock: the next start saves them, a group whole.
TEST_F(SavingBehind, WritesWaitingWhenTheGameIsKilledAreSavedByTheNextStart) {
    {
        Database first(path_);
        PrefsStore(first).SetInt("Alllevel", 1);
    }
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char c = 0;
        if (read(go[0], &c, 1) != 1) _exit(1);
        Database db(path_);
        PrefsStore prefs(db);
        RecordStore records(db);
        prefs.SetInt("Alllevel", 2);
        {
            Database::WriteGroup group(db);
            records.Save("redDataKey", {{"redIcon", 1888}});
            prefs.SetInt("isNew", 1);
        }
        prefs.SetString("nick", "红包达人");
        records.SaveBytes("picture", std::string("\0\x89PNG\xff", 6));
        if (!db.SavingBehind() || write(done[1], "k", 1) != 1) _exit(2);
        for (;;) pause();
    }
    LockHolder other(path_);
    ASSERT_TRUE(other.ok);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    char c = 0;
    ASSERT_EQ(read(done[0], &c, 1), 1) << "the child's writes wait for the lock";
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    other.Release();
    // The kill may also cut a line short: that line is skipped.
    { std::ofstream(path_ + "-waiting", std::ios::app) << R"([{"sql":"INSERT INTO prefs)"; }

    Database db(path_);
    EXPECT_FALSE(db.SavingBehind());
    EXPECT_FALSE(fs::exists(path_ + "-waiting")) << "the journal is done with";
    PrefsStore prefs(db);
    EXPECT_EQ(prefs.GetInt("Alllevel"), 2);
    EXPECT_EQ(prefs.GetInt("isNew"), 1);
    EXPECT_EQ(prefs.GetString("nick"), "红包达人");
    EXPECT_EQ((*RecordStore(db).Load("redDataKey"))["redIcon"], 1888);
    EXPECT_EQ(RecordStore(db).LoadBytes("picture"), std::string("\0\x89PNG\xff", 6))
        << "bytes go through the journal";
}

TEST_F(SavingBehind, AJournalOfOtherStatementsIsNeverRun) {
    {
        Database first(path_);
        PrefsStore(first).SetInt("Alllevel", 1);
    }
    std::ofstream(path_ + "-waiting")
        << R"([{"sql":"DELETE FROM prefs","params":[],"row":"prefs:*"},{"sql":"DROP TABLE prefs","params":[],"row":"x"}])"
        << "\n"
        << R"([{"sql":"UPDATE prefs SET ivalue = 99","params":[],"row":"prefs:*"}])"
        << "\n"
        // Lines no game wrote (they aborted every start before): skipped like a cut one.
        << R"([1])"
        << "\n"
        << R"([{"sql":5,"params":[],"row":"prefs:Alllevel"}])"
        << "\n"
        << R"([{"sql":"DELETE FROM prefs","params":[],"row":7}])"
        << "\n";
    Database db(path_);
    EXPECT_EQ(PrefsStore(db).GetInt("Alllevel"), 1)
        << "a line with a statement the stores never write is skipped whole";
}

TEST_F(SavingBehind, AFullDiskKeepsProgressUntilThereIsRoomAgain) {
    Database db(path_);
    PrefsStore prefs(db);
    RecordStore records(db);
    records.Save("redDataKey", {{"redIcon", 500}});
    // The file may not grow: as good as a full disk for SQLite.
    sqlite3_exec(db.Handle(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
    const std::string big(200000, 'x');
    records.Save("redDataKey", {{"redIcon", 2388}, {"pad", big}});
    prefs.SetInt("Alllevel", 9);
    EXPECT_TRUE(db.SavingBehind());
    EXPECT_EQ((*records.Load("redDataKey"))["redIcon"], 2388) << "never a reset balance";
    EXPECT_TRUE(db.TakeSavingTroubleNotice());
    EXPECT_FALSE(db.TakeSavingTroubleNotice()) << "the player is told once";
    EXPECT_FALSE(db.Retry());

    sqlite3_exec(db.Handle(), "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr);
    ASSERT_TRUE(db.Retry());
    EXPECT_EQ(StoredCoins(), 2388);
    EXPECT_EQ(StoredInt("Alllevel"), 9);
}

// Runs `body` as a user the file permissions apply to (root ignores them): in a child process
// that drops to "nobody" when the test runs as root. Answers body's result (0: all held).
int AsUnprivileged(const fs::path& dir, const std::function<int()>& body) {
    if (geteuid() != 0) return body();
    for (auto& e : fs::recursive_directory_iterator(dir)) (void)!chown(e.path().c_str(), 65534, 65534);
    (void)!chown(dir.c_str(), 65534, 65534);
    pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(SavingBehind, AReadOnlySaveFilePlaysOnFromWhatIsStoredAndSavesOnceWritable) {
    struct Case {
        const char* what;
        mode_t dirMode, fileMode;
    };
    const Case cases[] = {
        {"read-only file", 0755, 0444},
        {"read-only folder", 0555, 0644},
        {"read-only file in a read-only folder", 0555, 0444},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chmod(dir_.c_str(), 0755);
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir_)) fs::remove(e.path(), ec);
        {
            Database db(path_);
            PrefsStore(db).SetInt("Alllevel", 4);
            RecordStore(db).Save("redDataKey", {{"redIcon", 12345}});
        }
        chmod(path_.c_str(), c.fileMode);
        chmod(dir_.c_str(), c.dirMode);
        // Each step answers its own number when it does not hold.
        int failed = AsUnprivileged(dir_, [&] {
            Database db(path_);
            if (db.InMemory()) return 1;
            PrefsStore prefs(db);
            RecordStore records(db);
            if (prefs.GetInt("Alllevel") != 4) return 2;
            auto red = records.Load("redDataKey");
            if (!red || (*red)["redIcon"] != 12345) return 3;
            prefs.SetInt("Alllevel", 5);
            records.Save("redDataKey", {{"redIcon", 14233}});
            if (prefs.GetInt("Alllevel") != 5 || (*records.Load("redDataKey"))["redIcon"] != 14233) return 4;
            if (!db.SavingBehind() || !db.TakeSavingTroubleNotice()) return 5;
            if (db.Retry()) return 6;
            // The player fixes the rights while the game runs.
            chmod(dir_.c_str(), 0755);
            chmod(path_.c_str(), 0644);
            if (!db.Retry()) return 7;
            prefs.SetInt("Alllevel", 6);
            return db.SavingBehind() ? 8 : 0;
        });
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(StoredInt("Alllevel"), 6);
        EXPECT_EQ(StoredCoins(), 14233);
    }
}

// ---- two games on one data directory ----

std::string Binary() {
    const char* bin = std::getenv("REDTILE_BIN");
    return std::string(bin && *bin ? bin : REDTILE_BINARY_DIR) + "/redtile";
}

// A runner on the data directory, kept going until its input ends or it is killed.
class RunningGame {
  public:
    explicit RunningGame(const std::string& dataDir) {
        int in[2], out[2];
        ok_ = pipe(in) == 0 && pipe(out) == 0;
        if (!ok_) return;
        std::string exe = Binary();
        std::vector<std::string> args = {exe, "sim", "--data-dir", dataDir};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        ok_ = posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~RunningGame() {
        if (pid_ > 0) Kill();
    }
    // Sends one runner line; true once the game has answered it.
    bool Send(const std::string& line) {
        if (!ok_) return false;
        std::fputs((line + "\n").c_str(), to_);
        std::fflush(to_);
        char answer[512] = {};
        return std::fgets(answer, sizeof answer, from_) != nullptr;
    }
    // Its input ends and it quits; its exit status.
    int Quit() { return Wait(false); }
    int Kill() { return Wait(true); }

  private:
    int Wait(bool kill) {
        if (kill) ::kill(pid_, SIGKILL);
        std::fclose(to_);
        int status = 0;
        waitpid(pid_, &status, 0);
        std::fclose(from_);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool ok_ = false;
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

// Another game on the directory, which ends at once (its input is empty): its exit status
// and what it said.
int RunSecond(const std::string& dataDir, std::string& said) {
    fs::path log = dataDir + ".second.txt";
    std::string cmd = Binary() + " sim --data-dir " + dataDir + " </dev/null >" + log.string() + " 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream f(log);
    said.assign(std::istreambuf_iterator<char>(f), {});
    fs::remove(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SavingBehind, ASecondGameOnTheSameDataDirectoryIsRefused) {
    const std::string dataDir = dir_.string();
    RunningGame first(dataDir);
    ASSERT_TRUE(first.Send(R"({"cmd":"prefs","set":{"Alllevel":3}})"))
        << "the first game answers once it runs";

    std::string said;
    EXPECT_EQ(RunSecond(dataDir, said), 1);
    EXPECT_NE(said.find("already running on the data directory " + dataDir), std::string::npos) << said;

    EXPECT_EQ(first.Quit(), 0);
    EXPECT_EQ(StoredInt("Alllevel"), 3) << "the first game's progress is whole";
    EXPECT_EQ(RunSecond(dataDir, said), 0) << "once it has quit the directory is free: " << said;
}

TEST_F(SavingBehind, AGameKilledOnTheDataDirectoryLeavesItFreeWithItsProgress) {
    const std::string dataDir = dir_.string();
    RunningGame first(dataDir);
    ASSERT_TRUE(first.Send(R"({"cmd":"prefs","set":{"Alllevel":4}})"));
    EXPECT_EQ(first.Kill(), -1);

    // The lock went with the killed process: no stale lock file keeps the player out.
    std::string said;
    EXPECT_EQ(RunSecond(dataDir, said), 0) << said;
    EXPECT_EQ(said.find("already running"), std::string::npos) << said;
    EXPECT_EQ(StoredInt("Alllevel"), 4) << "what the killed game had answered is kept";
}

}  // namespace
