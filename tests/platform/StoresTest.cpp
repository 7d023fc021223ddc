/*
 * Exercises the save-file layer end to end: a Database on a real file or in memory, with
 * PrefsStore (typed values by key) and RecordStore (JSON bodies and raw bytes) built on it.
 * Several tests write in an inner block, so that stores and database are destroyed there, then
 * open the same path again and read what survived. Others look from outside, through a second
 * read-only connection or a copy of the main file, to tell committed data from data still in
 * memory or in the journal. The rest kill a writing process or damage the file and check what
 * opening it does.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "platform/Database.h"
#include "platform/PrefsStore.h"
#include "platform/RecordStore.h"
#include "platform/Statement.h"
#include "support/TempDir.h"
#include "util/Format.h"

namespace fs = std::filesystem;
using platform::Database;
using platform::PrefsStore;
using platform::RecordStore;

namespace {

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparison needs. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Matches a substring of Error entries only: the same text logged as a warning does not count.
bool LoggedError(std::string_view needle) {
    for (auto& e : eng::log::TakeCaptured())
        if (e.level == eng::LogLevel::Error && e.text.find(needle) != std::string::npos) return true;
    return false;
}

// Every test gets its own fresh directory, removed afterwards.
class Stores : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::log::SetQuiet(true);
        eng::log::ClearCaptured();
    }
    std::vector<fs::path> Siblings() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
        return out;
    }

    // The order of these three members matters: they are initialised as declared, dir_ from tmp_
    // and path_ from dir_.
    testing_support::TempDir tmp_;
    const fs::path dir_ = tmp_.Path();
    const std::string path_ = (dir_ / "redtile.db").string();
};

TEST_F(Stores, ReopenKeepsEveryKindOfValue) {
    {
        // The stores are built on db and declared after it, so at the end of this block they are
        // destroyed first and the database last, before the path is opened again.
        Database db(path_);
        ASSERT_FALSE(db.InMemory());
        PrefsStore prefs(db);
        RecordStore records(db);
        prefs.SetInt("Alllevel", 42);
        prefs.SetInt("alllevel", -7);  // keys are case-sensitive
        prefs.SetFloat("rmb", 0.3f);
        prefs.SetString("OnlineDataTime", "2026/12/22 08:00:00");
        prefs.SetString("nick", "红包达人");
        prefs.SetInt("gone", 1);
        prefs.DeleteKey("gone");
        prefs.SetInt("retyped", 5);
        // The same key changes type here: the later string replaces the integer, so after
        // reopening only GetString finds it.
        prefs.SetString("retyped", "five");
        records.Save("redDataKey", {{"redIcon", 1888}, {"rmb", 1.5}, {"records", nlohmann::json::array()}});
        records.Save("temp", {{"a", 1}});
        records.Delete("temp");
        // The length is given because the literal holds a NUL: built from the pointer alone, the
        // string would stop after 4 bytes and the last three would go untested.
        records.SaveBytes("GAME_WEIXINDATA", std::string("\x89PNG\0\xff\x01", 7));
        records.SaveBytes("gonePicture", "x");
        records.SaveBytes("gonePicture", "");
    }
    Database db(path_);
    EXPECT_TRUE(db.MovedAsideTo().empty());
    PrefsStore prefs(db);
    RecordStore records(db);
    EXPECT_EQ(prefs.GetInt("Alllevel", 0), 42);
    EXPECT_EQ(prefs.GetInt("alllevel", 0), -7);
    EXPECT_EQ(prefs.GetFloat("rmb", 0), 0.3f);
    EXPECT_EQ(prefs.GetString("OnlineDataTime"), "2026/12/22 08:00:00");
    EXPECT_EQ(prefs.GetString("nick"), "红包达人");
    EXPECT_FALSE(prefs.HasKey("gone"));
    EXPECT_EQ(prefs.GetInt("gone", 9), 9);
    EXPECT_EQ(prefs.GetString("retyped"), "five");
    EXPECT_EQ(prefs.GetInt("retyped", -1), -1) << "a key of another type reads as absent";
    auto red = records.Load("redDataKey");
    ASSERT_TRUE(red);
    EXPECT_EQ((*red)["redIcon"], 1888);
    EXPECT_EQ((*red)["rmb"], 1.5);
    EXPECT_FALSE(records.Load("temp"));
    EXPECT_EQ(records.LoadBytes("GAME_WEIXINDATA"), std::string("\x89PNG\0\xff\x01", 7))
        << "bytes, NUL included";
    EXPECT_FALSE(records.LoadBytes("gonePicture")) << "empty bytes delete them";
}

TEST_F(Stores, WrittenValuesReadBackAtOnce) {
    Database db(":memory:");
    PrefsStore prefs(db);
    RecordStore records(db);
    EXPECT_EQ(prefs.GetInt("TodayVideo", 3), 3);
    prefs.SetInt("TodayVideo", 4);
    EXPECT_EQ(prefs.GetInt("TodayVideo", 3), 4);
    // One key holds one value of one type. After this write the integer 4 is gone, so GetInt
    // answers with its default 3, not with 2.5 cut to 2.
    prefs.SetFloat("TodayVideo", 2.5f);
    EXPECT_EQ(prefs.GetFloat("TodayVideo", 0), 2.5f);
    EXPECT_EQ(prefs.GetInt("TodayVideo", 3), 3);
    records.Save("Record", {{"level", 1}});
    records.Save("Record", {{"level", 2}});
    EXPECT_EQ((*records.Load("Record"))["level"], 2);
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("TodayVideo"));
    // A second store over the same database sees what the first wrote.
    PrefsStore again(db);
    EXPECT_FALSE(again.HasKey("TodayVideo"));
}

TEST_F(Stores, RecordsNeverSavedOrUnreadableLoadNothing) {
    Database db(path_);
    RecordStore records(db);
    EXPECT_FALSE(records.Load("GAME_WEIXINDATA"));
    EXPECT_FALSE(records.Has("GAME_WEIXINDATA"));
    // A body that is not JSON (written by something else) is treated as missing, with a warning.
    platform::Statement(db, "INSERT INTO records (id, body) VALUES ('broken', '{not json')").Step();
    // Has asks only whether a row exists, while Load must also parse its body, so the two answers
    // differ here.
    EXPECT_TRUE(records.Has("broken"));
    EXPECT_FALSE(records.Load("broken"));
    bool warned = false;
    for (auto& e : eng::log::TakeCaptured()) warned |= e.text.find("broken") != std::string::npos;
    EXPECT_TRUE(warned);
    // Text that is not UTF-8 is saved with replacement characters rather than lost.
    records.Save("nick", {{"name", std::string("ab\xff")}});
    ASSERT_TRUE(records.Load("nick"));
    // The lone byte 0xff is not valid UTF-8, so it comes back as U+FFFD, encoded EF BF BD, while
    // the "ab" before it is kept.
    EXPECT_EQ((*records.Load("nick"))["name"], "ab\xEF\xBF\xBD");
}

TEST_F(Stores, SqlLookingKeysAndValuesArePlainText) {
    const std::string evil = "x'; DROP TABLE prefs;--";
    const std::string evilValue = "'); DELETE FROM records; --\"";
    {
        Database db(path_);
        PrefsStore prefs(db);
        RecordStore records(db);
        prefs.SetInt("keep", 1);
        prefs.SetString(evil, evilValue);
        prefs.SetInt(evil + "2", 2);
        records.Save("keep", {{"v", 1}});
        records.Save(evil, {{"v", evilValue}});
        // Pasted into the SQL text, this key would make the condition true for every row. Compared
        // as a value it matches none, which the "keep" entries show after reopening.
        prefs.DeleteKey("nothing' OR '1'='1");
        records.Delete("nothing' OR '1'='1");
    }
    Database db(path_);
    PrefsStore prefs(db);
    RecordStore records(db);
    EXPECT_EQ(prefs.GetString(evil), evilValue);
    EXPECT_EQ(prefs.GetInt(evil + "2"), 2);
    EXPECT_EQ(prefs.GetInt("keep"), 1);
    ASSERT_TRUE(records.Load("keep"));
    EXPECT_EQ((*records.Load(evil))["v"], evilValue);
}

TEST_F(Stores, CheckpointPutsEverythingInTheMainFile) {
    Database db(path_);
    PrefsStore prefs(db);
    for (int i = 0; i < 50; ++i) prefs.SetInt(util::Format("k{0}", i), i);
    ASSERT_TRUE(db.Checkpoint());
    // Only the main file, without its journal: what a power cut right now would leave.
    EXPECT_EQ(fs::file_size(path_ + "-wal"), 0u);
    // The size check above also needs the journal to exist, since file_size throws for a missing
    // file: the checkpoint empties it in place. The copied main file then has to hold all fifty
    // keys by itself.
    fs::copy_file(path_, dir_ / "copy.db");
    Database copy((dir_ / "copy.db").string());
    PrefsStore copied(copy);
    EXPECT_EQ(copied.GetInt("k49", -1), 49);
    EXPECT_EQ(copied.GetInt("k0", -1), 0);
}

// What another process reading the file sees right now (a plain connection, no checkpoint).
bool OtherReaderSees(const std::string& path, const char* table, const char* column, const char* key) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::string sql = util::Format("SELECT 1 FROM {0} WHERE {1} = ?1", table, column);
    platform::Statement st(raw, sql.c_str());
    st.Bind(1, std::string_view(key));
    bool seen = st.Step() == SQLITE_ROW;
    // st still exists here. sqlite3_close_v2 accepts a connection with unfinalised statements and
    // defers its release, where sqlite3_close would refuse with SQLITE_BUSY.
    sqlite3_close_v2(raw);
    return seen;
}

TEST_F(Stores, PausingTheGameMakesWritesPowerCutSafe) {
    core::WorldOptions options;
    options.dataDir = dir_.string();
    options.seed = 1;
    core::World world(options);
    world.Engine().SetScene(std::make_shared<eng::Scene>("Game"));
    world.Engine().ApplyPendingChanges();
    world.Prefs().SetInt("Alllevel", 9);
    const fs::path wal = dir_ / "redtile.db-wal";
    ASSERT_GT(fs::file_size(wal), 0u) << "a fresh commit sits in the journal";
    world.Prefs().SetIntLater("RemoveTile1", 3);
    world.Engine().Step(1.0 / 60);
    EXPECT_FALSE(OtherReaderSees(path_, "prefs", "key", "RemoveTile1")) << "a tally is not due after a frame";
    world.Engine().input.SetPaused(true);
    world.Engine().Step(1.0 / 60);
    EXPECT_EQ(fs::file_size(wal), 0u) << "the pause moved it into the synced main file";
    // The world is still open, so nothing done at closing can have helped, and the copy has no
    // journal beside it to fill gaps.
    fs::copy_file(dir_ / "redtile.db", dir_ / "copy.db");
    Database copy((dir_ / "copy.db").string());
    EXPECT_EQ(PrefsStore(copy).GetInt("Alllevel"), 9);
    EXPECT_EQ(PrefsStore(copy).GetInt("RemoveTile1"), 3) << "the pause wrote the tallies too";
}

TEST_F(Stores, WriteGroupsLandTogether) {
    Database db(path_);
    PrefsStore prefs(db);
    RecordStore records(db);
    {
        Database::WriteGroup outer(db);
        prefs.SetInt("redIcon", 100);
        {
            // A nested group joins the outer one. The outside reader is asked after this block has
            // closed, so the end of the inner group must not commit by itself.
            Database::WriteGroup inner(db);
            records.Save("redDataKey", {{"redIcon", 100}});
        }
        EXPECT_EQ(prefs.GetInt("redIcon"), 100) << "visible inside the group";
        EXPECT_FALSE(OtherReaderSees(path_, "prefs", "key", "redIcon"))
            << "nothing lands before the group ends";
        EXPECT_FALSE(OtherReaderSees(path_, "records", "id", "redDataKey"));
    }
    EXPECT_TRUE(OtherReaderSees(path_, "prefs", "key", "redIcon"));
    EXPECT_TRUE(OtherReaderSees(path_, "records", "id", "redDataKey"));
}

// The tiles-removed tallies change many times a second and are written later: they read back
// at once, reach the file with the next ordinary write (first, in its transaction), when due, on
// pause and at exit; a deleted key is not brought back by a tally still waiting.
TEST_F(Stores, TalliesReachTheFileWithTheNextWriteOrWhenDue) {
    // Looks through a separate connection, since prefs itself also answers with waiting tallies
    // and could not tell them from written ones.
    auto fileHas = [&](const char* key) { return OtherReaderSees(path_, "prefs", "key", key); };
    {
        Database db(path_);
        PrefsStore prefs(db);
        prefs.SetIntLater("RemoveTile1", 1);
        prefs.SetIntLater("RemoveTile1", 2);
        EXPECT_EQ(prefs.GetInt("RemoveTile1"), 2) << "read back at once";
        EXPECT_FALSE(fileHas("RemoveTile1")) << "kept in memory for now";
        // The argument acts as the age at which a waiting tally is due: at 60 the fresh one stays
        // in memory, while 0 further down writes at once.
        prefs.FlushIfDue(60);
        EXPECT_FALSE(fileHas("RemoveTile1")) << "not due yet";
        prefs.SetInt("redIcon", 5);
        EXPECT_TRUE(fileHas("RemoveTile1")) << "an ordinary write takes the tallies with it";
        EXPECT_EQ(prefs.PendingTallies(), 0u);

        prefs.SetIntLater("RemoveTile2", 7);
        prefs.FlushIfDue(0);
        EXPECT_TRUE(fileHas("RemoveTile2")) << "written once due";

        prefs.SetIntLater("RemoveTile3", 4);
        prefs.DeleteKey("RemoveTile3");
        // Nothing in the block follows this call, so RemoveTile4 can reach the file only through
        // closing.
        prefs.SetIntLater("RemoveTile4", 9);
    }  // closing writes what still waits
    Database db(path_);
    PrefsStore prefs(db);
    EXPECT_EQ(prefs.GetInt("RemoveTile1"), 2);
    EXPECT_EQ(prefs.GetInt("RemoveTile2"), 7);
    EXPECT_FALSE(prefs.HasKey("RemoveTile3")) << "a deleted key stays deleted";
    EXPECT_EQ(prefs.GetInt("RemoveTile4"), 9);
}

TEST_F(Stores, StatementsOfOneKindMayOverlap) {
    Database db(":memory:");
    PrefsStore prefs(db);
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    const char* sql = "SELECT ivalue FROM prefs WHERE key = ?1";
    // Both statements have the same text and are in use at once. If they shared one prepared
    // statement, binding "b" would disturb the row that first is still holding.
    platform::Statement first(db, sql);
    first.Bind(1, std::string_view("a"));
    ASSERT_EQ(first.Step(), SQLITE_ROW);
    platform::Statement second(db, sql);  // the cached one is busy: a one-off is made
    second.Bind(1, std::string_view("b"));
    ASSERT_EQ(second.Step(), SQLITE_ROW);
    EXPECT_EQ(first.Int(0), 1);
    EXPECT_EQ(second.Int(0), 2);
}

// A writer killed at an arbitrary moment: the file opens, is intact, and holds a committed
// state — the values written in one group agree, and separate commits lag by at most a step.
TEST_F(Stores, KilledWriterLeavesTheLastCommittedState) {
    int last = 0;
    // Each round goes on with the file the previous kill left and waits for target more steps than
    // last. The targets add up to 40 + 300 + 1500 = 1840, the least counter the final check
    // accepts.
    for (int target : {40, 300, 1500}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child never returns to the test framework: it loops until killed, or leaves through
        // _exit, which runs no destructors.
        if (pid == 0) {
            close(fds[0]);
            Database db(path_);
            PrefsStore prefs(db);
            RecordStore records(db);
            for (int i = prefs.GetInt("counter") + 1;; ++i) {
                {
                    Database::WriteGroup group(db);
                    prefs.SetInt("counter", i);
                    records.Save("state",
                                 {{"n", i}, {"pad", std::string(static_cast<size_t>(i % 700), 'x')}});
                }
                // These two commit one after the other, outside the group, so each step makes
                // three commits and a kill can fall between any two of them.
                prefs.SetInt("loose", i);
                records.Save("loose", {{"n", i}});
                // Sent after the step's commits, so a number in the pipe stands for a step wholly
                // committed. A failed write ends the child with status 1, which the parent tells
                // apart from a kill.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // The parent must drop its own write end. Otherwise the pipe would not reach its end once
        // the child is dead, and the second read loop would wait forever.
        close(fds[1]);
        int reported = 0, n = 0;
        while (reported < last + target && read(fds[0], &n, sizeof n) == sizeof n) reported = n;
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the writer is gone before the file is opened here. The loop after the next
        // check drains numbers sent before the kill but not yet read; without it reported could
        // lag and the upper bound on counter would fail.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer must have been killed, not have failed";
        while (read(fds[0], &n, sizeof n) == sizeof n) reported = n;
        close(fds[0]);

        Database db(path_);
        ASSERT_TRUE(db.MovedAsideTo().empty());
        ASSERT_FALSE(db.InMemory());
        ASSERT_TRUE(db.CheckIntegrity());
        PrefsStore prefs(db);
        RecordStore records(db);
        // Worked case: the writer reports 40, commits the group of step 41 and dies. Then counter
        // is 41, one above reported, and both loose values are still 40. Dying one commit later
        // gives 41 for counter and loosePref and 40 for looseRecord.
        int counter = prefs.GetInt("counter");
        auto state = records.Load("state");
        auto loose = records.Load("loose");
        ASSERT_TRUE(state && loose);
        EXPECT_EQ((*state)["n"], counter) << "a group lands whole";
        EXPECT_EQ((*state)["pad"].get<std::string>().size(), static_cast<size_t>(counter % 700));
        EXPECT_GE(counter, reported) << "every commit the writer reported survives";
        EXPECT_LE(counter, reported + 1);
        int loosePref = prefs.GetInt("loose");
        int looseRecord = (*loose)["n"];
        EXPECT_TRUE(loosePref == counter || loosePref == counter - 1) << loosePref << " vs " << counter;
        EXPECT_TRUE(looseRecord == loosePref || looseRecord == loosePref - 1)
            << looseRecord << " vs " << loosePref;
        last = counter;
    }
    EXPECT_GE(last, 1840);
}

struct Damage {
    const char* what;
    std::function<void(const std::string& path)> make;
};

TEST_F(Stores, DamagedFilesAreMovedAsideNeverOverwritten) {
    const std::vector<Damage> cases = {
        {"garbage bytes",
         [](const std::string& p) { WriteFile(p, std::string(5000, '\x5a') + "not a database"); }},
        {"a database header with junk after it",
         [](const std::string& p) {
             // The explicit length keeps the closing NUL, which belongs to SQLite's 16-byte
             // signature. Only that signature is right; the header fields after it are junk.
             std::string bytes("SQLite format 3\0", 16);
             bytes += std::string(4000, '\xff');
             WriteFile(p, bytes);
         }},
        {"a damaged page inside a real database",
         [](const std::string& p) {
             {
                 Database db(p);
                 RecordStore records(db);
                 for (int i = 0; i < 200; ++i)
                     records.Save(util::Format("r{0}", i), {{"pad", std::string(900, char('a' + i % 26))}});
             }
             std::string bytes = ReadFile(p);
             ASSERT_GT(bytes.size(), 40000u);
             // Spoils bytes 16384 to 24575 and leaves the start of the file alone, so the
             // signature still looks right and the damage has to be found further in.
             for (size_t i = 4096 * 4; i < 4096 * 6; ++i) bytes[i] = static_cast<char>(i * 7);
             WriteFile(p, bytes);
             // A leftover journal could hold good copies of the spoiled pages, so both side files
             // go. Removing one that does not exist is no error.
             fs::remove(p + "-wal");
             fs::remove(p + "-shm");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir_)) fs::remove(e.path(), ec);
        c.make(path_);
        const std::string original = ReadFile(path_);
        // Building a case can log too; only entries from opening the damaged file should count.
        eng::log::ClearCaptured();
        {
            Database db(path_);
            ASSERT_FALSE(db.MovedAsideTo().empty());
            EXPECT_FALSE(db.InMemory()) << "a fresh save file replaces the damaged one";
            EXPECT_TRUE(LoggedError("moved to " + db.MovedAsideTo()));
            EXPECT_EQ(ReadFile(db.MovedAsideTo()), original) << "the damaged file is kept byte for byte";
            PrefsStore prefs(db);
            EXPECT_FALSE(prefs.HasKey("counter"));
            prefs.SetInt("counter", 5);
        }
        Database db(path_);
        EXPECT_TRUE(db.MovedAsideTo().empty()) << "the new file is healthy";
        EXPECT_EQ(PrefsStore(db).GetInt("counter"), 5);
    }
}

TEST_F(Stores, TwoDamagedFilesInOneSecondKeepBoth) {
    WriteFile(path_, "first damaged file, long enough to not be an empty database........................");
    // The temporary Database lives to the end of this statement, so the path is copied before it
    // goes and the file is closed before it is overwritten. The second open follows at once, so a
    // name made from the time in seconds alone would clash.
    std::string firstAside = Database(path_).MovedAsideTo();
    WriteFile(path_, "second damaged file, also long enough to be read as a broken database..............");
    std::string secondAside = Database(path_).MovedAsideTo();
    ASSERT_FALSE(firstAside.empty());
    ASSERT_FALSE(secondAside.empty());
    EXPECT_NE(firstAside, secondAside);
    EXPECT_EQ(ReadFile(firstAside).substr(0, 5), "first");
    EXPECT_EQ(ReadFile(secondAside).substr(0, 6), "second");
}

TEST_F(Stores, AnUnreachableFileIsLeftAloneAndTheRunKeepsGoingInMemory) {
    fs::create_directory(path_);  // something that is no database and cannot be opened as one
    Database db(path_);
    EXPECT_TRUE(db.InMemory());
    EXPECT_TRUE(db.MovedAsideTo().empty());
    EXPECT_TRUE(fs::is_directory(path_)) << "nothing was moved or replaced";
    // Exactly one entry: the directory itself, with no side file or moved copy next to it.
    EXPECT_EQ(Siblings().size(), 1u);
    EXPECT_TRUE(LoggedError("cannot be used"));
    PrefsStore prefs(db);
    prefs.SetInt("Alllevel", 3);
    EXPECT_EQ(prefs.GetInt("Alllevel"), 3);
}

}  // namespace
