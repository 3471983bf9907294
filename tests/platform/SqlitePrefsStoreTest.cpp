// The SQLite store: what was saved is there after a reopen, what was only put is not, a writer killed in
// the middle of its saves leaves a readable file with its last saved values, and a file that is not a
// store is never written to.
#include "platform/SqlitePrefsStore.hpp"

#include "support/ScratchDir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/Log.hpp"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using reef::SqlitePrefsStore;
namespace fs = std::filesystem;

namespace {

class SqlitePrefsStoreTest : public ::testing::Test {
protected:
    SqlitePrefsStoreTest() : dir(scratch.str()), path(SqlitePrefsStore::fileIn(dir)) {}
    // Each call opens the same path, so a second call in a test is a reopen. A failed open is
    // reported with the store's own error and handed back as null; ASSERT cannot be used here,
    // because a fatal assertion needs a function that returns void.
    std::unique_ptr<SqlitePrefsStore> open() {
        std::string error;
        auto s = SqlitePrefsStore::open(path, error);
        EXPECT_TRUE(s) << error;
        return s;
    }
    // Binary mode keeps the bytes as they are on disk, so two readings can be compared for
    // equality.
    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Declared before dir and path: members are initialised in declaration order, and dir is taken
    // from scratch, then path from dir.
    reef::test::ScratchDir scratch{"reef-prefs"};
    std::string dir, path;
};

// Shared by the writer and the check after the kill, so that both mean the keys K0 to K19.
constexpr int keysPerSave = 20;

// Runs SQL on a file with SQLite itself, as another program would.
void sql(const std::string& path, const char* statements) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message of sqlite3_exec belongs to the caller; on success it is null, which sqlite3_free
    // ignores.
    sqlite3_free(error);
    sqlite3_close(db);
}

// A real store of two pages (8 KiB), closed so that everything is in the main file.
void storeWithCoins(const std::string& path) {
    std::string error;
    auto s = SqlitePrefsStore::open(path, error);
    ASSERT_TRUE(s) << error;
    s->setInt("TOTAL_COINS_PREF", 1200);
    for (int i = 0; i < 40; ++i)
        s->setString("K" + std::to_string(i), std::string(60, 'x'));
    ASSERT_TRUE(s->save());
}

// Saves `round` under every key, in a loop, and reports each save on `fd` once it is committed.
[[noreturn]] void saveForever(const std::string& path, int fd) {
    // Runs in a forked child, so every way out is _exit: a normal exit would run the test
    // program's own cleanup and flush its inherited buffers a second time.
    std::string error;
    auto s = SqlitePrefsStore::open(path, error);
    if (!s)
        _exit(2);
    for (int round = 1;; ++round) {
        for (int k = 0; k < keysPerSave; ++k)
            s->setInt("K" + std::to_string(k), round);
        s->setString("ROUND", "round " + std::to_string(round));
        if (!s->save())
            _exit(3);
        // Written only after save() returned true, so a number in the pipe proves a commit. An int
        // is far below PIPE_BUF, which makes the write atomic: the reader never gets half a
        // number.
        if (write(fd, &round, sizeof round) != sizeof round)
            _exit(4);
    }
}

} // namespace

TEST_F(SqlitePrefsStoreTest, WhatWasSavedIsThereAfterAReopenAndWhatWasOnlyPutIsNot) {
    {
        auto s = open();
        s->setInt("TOTAL_COINS_PREF", 1200);
        s->setFloat("VOLUME", 0.25f);
        s->setString("FIRST_WORLD_LEVELS", "0#-1#-1");
        s->setInt("GONE", 1);
        ASSERT_TRUE(s->save());
        // GONE is already committed here, so the delete has to reach the file with the next save
        // and not merely drop a pending put.
        s->deleteKey("GONE");
        ASSERT_TRUE(s->save());
        s->setInt("TOTAL_COINS_PREF", 5);
        s->setInt("UNSAVED", 1);
    }
    auto s = open();
    EXPECT_EQ(s->getInt("TOTAL_COINS_PREF"), 1200) << "the put after the last save is dropped";
    EXPECT_EQ(s->getFloat("VOLUME"), 0.25f);
    EXPECT_EQ(s->getString("FIRST_WORLD_LEVELS"), "0#-1#-1");
    EXPECT_FALSE(s->hasKey("UNSAVED"));
    EXPECT_FALSE(s->hasKey("GONE"));
    EXPECT_EQ(s->getString("TOTAL_COINS_PREF", "d"), "d") << "kinds survive the file";

    s->deleteAll();
    ASSERT_TRUE(s->save());
    // Closes the store first, so that the open below reads what the file holds.
    s.reset();
    EXPECT_TRUE(open()->committed().empty());
}

TEST_F(SqlitePrefsStoreTest, AWriterKilledInTheMiddleOfItsSavesLeavesItsLastSavedValues) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            saveForever(path, pipeFds[1]);
        }
        // The parent must give up its copy of the write end, or the reads below would never see
        // the end of the pipe after the child is dead.
        close(pipeFds[1]);
        // The kill comes once round 30, 67 or 104 has been reported, so the attempts stop the
        // writer at different points.
        int reported = 0, round = 0;
        // Let it save for a while (and a little more each attempt), then kill it without warning.
        while (reported < 30 + attempt * 37 && read(pipeFds[0], &round, sizeof round) == sizeof round)
            reported = round;
        kill(child, SIGKILL);
        // Reports sent before the kill may still wait in the pipe and count as promises too. The
        // loop ends when the dead child's write end is closed.
        while (read(pipeFds[0], &round, sizeof round) == sizeof round)
            reported = round;
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer died by the signal, not by an error of its own";

        auto s = open();
        ASSERT_TRUE(s) << "the file always opens";
        int last = s->getInt("K0", -1);
        EXPECT_GE(last, reported) << "every reported save is there";
        // A kill between the commit and its report leaves the file one round ahead: with 31 as the
        // last report, K0 may hold 31 or 32.
        EXPECT_LE(last, reported + 1) << "at most the save in flight got in as well";
        for (int k = 0; k < keysPerSave; ++k)
            ASSERT_EQ(s->getInt("K" + std::to_string(k), -1), last) << "a save is all or nothing";
        EXPECT_EQ(s->getString("ROUND"), "round " + std::to_string(last));
    }
}

TEST_F(SqlitePrefsStoreTest, AFileThatIsNotAStoreIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a text file",
         [](const std::string& p) { std::ofstream(p) << "COINS=1200\nthis is my diary, not a database\n"; }},
        {"another program's database",
         [](const std::string& p) {
             sql(p, "CREATE TABLE photos(id INTEGER, data BLOB); INSERT INTO photos VALUES(1, x'00ff');");
         }},
        {"another program's database with a table called prefs",
         [](const std::string& p) {
             // The table name alone must not be enough: this one has other columns than a store.
             sql(p, "CREATE TABLE prefs(name TEXT, photo BLOB); INSERT INTO prefs VALUES('a', x'00');");
         }},
        {"a view called prefs",
         [](const std::string& p) {
             // Here the column names and the row look right, and only the kind of object, a view
             // instead of a table, gives it away.
             sql(p, "CREATE VIEW prefs AS SELECT 'k' AS key, 'int' AS kind, 1 AS value;");
         }},
        {"a store with a trigger that aborts every insert",
         [](const std::string& p) {
             storeWithCoins(p);
             sql(p, "CREATE TRIGGER no BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;");
         }},
        {"a store cut inside its data page",
         [](const std::string& p) {
             storeWithCoins(p);
             // Makes sure that the cut at 6000 falls inside the second 4096-byte page, leaving
             // 1904 bytes of it.
             ASSERT_GE(fs::file_size(p), 8192u);
             fs::resize_file(p, 6000);
         }},
        {"a store with its data page overwritten",
         [](const std::string& p) {
             storeWithCoins(p);
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // Skips the 8-byte header of the second page and overwrites what follows, the table
             // of cell offsets. Each offset then reads 0x7f7f, or 32639, far outside a 4096-byte
             // page.
             f.seekp(4096 + 8);
             f << std::string(200, '\x7f');
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the file of the case before has to go first.
        fs::remove(path);
        c.make(path);
        std::string before = contents(path);
        std::string error;
        EXPECT_EQ(SqlitePrefsStore::open(path, error), nullptr);
        // A search that may only match at position 0, in other words a test for the prefix.
        EXPECT_EQ(error.rfind(path + ": not a preferences store", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(contents(path), before) << "the file is not touched";
        EXPECT_FALSE(fs::exists(path + "-wal"));
    }
}

TEST_F(SqlitePrefsStoreTest, ValuesFromOutsideTheirRangeAreHeldAndHugeTextsCut) {
    // Creates the file with its table; the temporary store is closed at the end of the statement,
    // before other SQL runs on the file.
    open()->save();
    const std::string huge(SqlitePrefsStore::maxTextBytes + 10, 'x');
    // Each number would go wrong if it were just narrowed to 32 bits: 2147483648 is one above the
    // largest int, -4294967296 would become 0, and 4294967796 is 2^32 + 500 and would become 500.
    sql(path, ("INSERT INTO prefs VALUES('BIG', 'int', 2147483648), ('SMALL', 'int', -4294967296), "
               "('WRAP', 'int', 4294967796), ('FAR', 'float', 1e300), ('LONG', 'string', '" +
               huge + "');")
                  .c_str());
    reef::Log::take();
    auto s = open();
    EXPECT_EQ(s->getInt("BIG"), 2147483647);
    EXPECT_EQ(s->getInt("SMALL"), -2147483647 - 1);
    EXPECT_EQ(s->getInt("WRAP"), 2147483647) << "not 500";
    EXPECT_EQ(s->getFloat("FAR"), std::numeric_limits<float>::max());
    EXPECT_EQ(s->getString("LONG").size(), SqlitePrefsStore::maxTextBytes);
    EXPECT_TRUE(reef::Log::contains("Stored text under LONG cut to 1048576 bytes"));
}

TEST_F(SqlitePrefsStoreTest, AStoreLockedByAnotherProgramIsReportedAsInUse) {
    open()->save();
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    // The open transaction holds the lock until the COMMIT below, so the store has to be opened in
    // between.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    std::string error;
    EXPECT_EQ(SqlitePrefsStore::open(path, error), nullptr);
    EXPECT_EQ(error.rfind(path + ": the preferences store is in use by another program", 0), 0u) << error;
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST(SqlitePrefsStoreDir, TheStoreLivesInTheUsersDataFolder) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied, because the pointer from getenv may no longer be valid after setenv or unsetenv.
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(SqlitePrefsStore::defaultDir(), "/tmp/xdg-data/reefhunt");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SqlitePrefsStore::defaultDir(), std::string(std::getenv("HOME")) + "/.local/share/reefhunt");
    // If the variable was not set at the start, the unsetenv above has already put things back.
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    EXPECT_EQ(SqlitePrefsStore::fileIn("/x"), "/x/prefs.sqlite");
}
