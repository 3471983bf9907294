// Damaged input from outside, one row each, against the real program: the input, and the one line that
// refuses it or the repair that follows. Nothing crashes, blocks, fills the memory or loses a save unseen.
#include "level/HOGGameController.hpp"
#include "progress/GeneralSettings.hpp"
#include "progress/SceneNames.hpp"

#include "support/ScratchDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The exit code stays -1 when the shell itself did not end normally, which no row expects.
struct SimResult {
    int exitCode = -1;
    std::string out, err;
};

// Reads the bytes unchanged, so that two files can be compared exactly. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string contents(const std::string& file) {
    std::stringstream s;
    s << std::ifstream(file, std::ios::binary).rdbuf();
    return s.str();
}

// Runs the statements directly through SQLite, past the game's own checks, which is how a row gets
// values the game would not write.
void sql(const std::string& file, const std::string& statements) {
    sqlite3* db = nullptr;
    // Opening creates the file if there is none; the row with another program's database depends
    // on that.
    sqlite3_open(file.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << statements;
    sqlite3_close(db);
}

// One row: `prepare` makes the inputs in `dir`, the program runs with `args` (and `input` on its standard
// input) under `shellPrefix`, and `check` looks at what came out.
struct Row {
    const char* name;
    // May be null for a row that needs no files; the loop then skips it.
    std::function<void(const std::string& dir)> prepare;
    std::string args;
    std::string input;
    std::function<void(const SimResult&, const std::string& dir)> check;
    // Shell text put right before the program, in the same subshell. The value
    // "sqlite3_lock_holder" is not a command but a mark which the loop acts on and removes.
    std::string shellPrefix = {};
};

// Runs the program once with the scratch directory as its working directory and collects what it
// wrote. Input and both outputs go through files there, so neither side can block on a full pipe.
SimResult runSim(const Row& row, const std::string& dir) {
    // Written even when the row has no input: the program then meets the end of its input at once
    // and does not wait for a terminal.
    std::ofstream(dir + "/in.txt", std::ios::binary) << row.input;
    // The parentheses make the redirections cover the prefix and the program together, and keep a
    // trap set by the prefix in force for the program. Because of the cd, relative names such as
    // "store" and "data" mean the row's own copies.
    std::string command = "cd " + dir + " && (" + row.shellPrefix + " " + REEF_SIM + " " + row.args +
                          " < in.txt > out.txt 2> err.txt)";
    int status = std::system(command.c_str());
    SimResult r;
    // This is the shell's status. A program killed by a signal shows as more than 128, for example
    // 139 for a segmentation fault (128 + 11), so a crash cannot pass for the expected 1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = contents(dir + "/out.txt");
    r.err = contents(dir + "/err.txt");
    return r;
}

// Splits the output into one answer a line, so answer i belongs to command i. Parsing does not
// throw: a bad line is reported and still takes its place, which keeps the later indexes right.
std::vector<json> answers(const SimResult& r) {
    std::vector<json> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        out.push_back(json::parse(line, nullptr, false));
        EXPECT_FALSE(out.back().is_discarded()) << "valid JSON in UTF-8: " << line.substr(0, 200);
    }
    return out;
}

// A copy of the shipped data with the level controller's tables changed.
void levelTables(const std::string& dir, const json& fields) {
    // Works on a full copy because the rows boot the game from this folder, and the shipped data
    // must stay as it is for the other rows.
    fs::copy(REEF_DATA_DIR, dir + "/data", fs::copy_options::recursive);
    const std::string file = dir + "/data/scenes/JSGame.json";
    json level = json::parse(std::ifstream(file));
    for (auto& o : level["objects"])
        if (o["name"] == "GCIcons")
            for (auto& c : o["components"])
                if (c["type"] == "HOGGameController")
                    c.update(fields);
    std::ofstream(file) << level.dump();
}

// The driver takes one command a line, and dump() without an indent puts no line break into the
// text. Commands that are broken on purpose are written as raw text in their rows, since a json
// value could not hold them.
std::string line(const json& j) {
    return j.dump() + "\n";
}

// Relative to the row's directory. The program is started there and repeats the name as given, so
// the expected messages are built from this same string; the test's own file access puts the
// directory in front.
const std::string store = "store/prefs.sqlite";

// A real store with some progress in it, made by the game. The bot plays once (slow under the sanitizers);
// each row damages its own copy.
void playedStore(const std::string& dir) {
    // Both statics are set up by the first row that asks and kept until the test program ends. A
    // failed first run is not tried again: its status stays and fails the check below in each
    // later row that needs a store.
    static const reef::test::ScratchDir played("reef-played");
    static const int made = std::system((std::string(REEF_SIM) + " autoplay --levels 2 --skill 1 --prefs " +
                                         played.str() + "/store > /dev/null")
                                            .c_str());
    ASSERT_EQ(made, 0);
    fs::copy(played / "store", dir + "/store", fs::copy_options::recursive);
}

} // namespace

// Takes each row through the same steps: a new directory, its inputs, one run of the program, its
// check. A failed ASSERT inside a check leaves just that function, so the remaining rows still
// run.
TEST(DamagedInput, EveryRowIsRefusedWithItsLineOrRepaired) {
    const std::string boot = line({{"cmd", "boot"}, {"prefs", "store"}});
    // The text is spliced into the command by hand, so the nesting is first met by the program's
    // own parser.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Row rows[] = {
        {.name = "1: a parse error quoting bytes that are not UTF-8, and a number too large",
         .prepare = nullptr,
         .args = "drive",
         .input = "{\"cmd\": \xc3\xa9}\n\xff\n{\"cmd\":\"step\",\"dt\":1e400}\n" + std::string(400, '9') +
                  "\n" + line({{"cmd", "scene"}}),
         .check =
             [](const SimResult& r, const std::string&) {
                 // Five input lines, five answers. The first two are not valid JSON; 1e400 and the
                 // 400 nines are both beyond the largest double, about 1.8e308. A parse error can
                 // quote its input up to the middle of a character, and the answer must be valid
                 // UTF-8 even so.
                 auto a = answers(r);
                 ASSERT_EQ(a.size(), 5u);
                 for (int i = 0; i < 4; ++i)
                     EXPECT_EQ(a[i]["ok"], false) << "answer " << i;
                 EXPECT_EQ(a[4]["error"], "not booted: send {\"cmd\":\"boot\"} first")
                     << "the driver read on";
             }},
        {.name = "2: a set of a value nested 100000 deep",
         .prepare = nullptr,
         .args = "drive",
         .input =
             boot + R"({"cmd":"set","class":"GeneralSettings","field":"World1Stars","value":)" + deep + "}\n",
         .check =
             [](const SimResult& r, const std::string&) {
                 // The first answer is for the boot, the second for the deep command, which gets
                 // an ordinary error where unlimited recursion would exhaust the stack.
                 auto a = answers(r);
                 ASSERT_EQ(a.size(), 2u);
                 EXPECT_EQ(a[1]["error"], "the command is nested deeper than 100 levels");
             }},
        {.name = "3: a store cut inside its data page",
         .prepare =
             [](const std::string& d) {
                 playedStore(d);
                 // With pages of 4096 bytes, 6000 leaves the first page whole and 1904 bytes of
                 // the second, so the header still looks like a database.
                 fs::resize_file(d + "/" + store, 6000);
                 // Copied after the cut and before the run, to compare with what the program
                 // leaves behind.
                 fs::copy_file(d + "/" + store, d + "/before");
             },
         .args = "run --frames 5 --data-dir store",
         .input = "",
         .check =
             [](const SimResult& r, const std::string& d) {
                 EXPECT_EQ(r.exitCode, 1);
                 // Searching backwards from position 0 can match just there, so a result of 0
                 // means "starts with". The rest of the line, the detail of the damage, is left
                 // open.
                 EXPECT_EQ(r.err.rfind("reefhunt-sim: " + store + ": not a preferences store (damaged: ", 0),
                           0u)
                     << r.err;
                 EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
                 EXPECT_EQ(contents(d + "/" + store), contents(d + "/before")) << "left byte for byte";
             }},
        {.name = "4: saves that fail while the bot plays",
         .prepare = [](const std::string& d) { playedStore(d); },
         .args = "autoplay --levels 4 --skill 1 --prefs store",
         .input = "",
         .check =
             [](const SimResult& r, const std::string&) {
                 // The prefix ignores SIGXFSZ, and the program inherits that. A write past 33792
                 // bytes (33 × 1024) then comes back as an error instead of killing the process,
                 // so the program has to notice it and say so.
                 EXPECT_NE(r.exitCode, 0);
                 EXPECT_NE(r.err.find("reefhunt: the progress could not be saved"), std::string::npos)
                     << r.err;
                 EXPECT_NE(r.err.find("saves failed; the progress was not kept"), std::string::npos) << r.err;
             },
         .shellPrefix = // Writes past 33 KiB fail (the store and its shared-memory file fit, a few saves do
                        // not).
         "trap '' XFSZ; prlimit --fsize=33792:33792"},
        {.name = "5: a pitch too small to place the decoys",
         .prepare =
             [](const std::string& d) {
                 // The value stands for the spacing of the decoys: at 1e-7 the field would need an
                 // enormous number of them, so the count has to be limited before they are made.
                 levelTables(d, {{"OBJECT_SIZES", {{1e-7, 1e-7}, {1e-7, 1e-7}, {1e-7, 1e-7}}}});
             },
         .args = "drive",
         .input = line({{"cmd", "boot"}, {"data", "data"}}) +
                  line({{"cmd", "load"}, {"scene", reef::SceneNames::level}}) +
                  line({{"cmd", "step"}, {"frames", 5}}) + line({{"cmd", "log"}}),
         .check =
             [](const SimResult& r, const std::string&) {
                 auto a = answers(r);
                 ASSERT_EQ(a.size(), 4u);
                 // The refusal goes to the game's log and not into the answer to load, which is
                 // why the row ends by asking for the log.
                 EXPECT_NE(a[3].dump().find("would place more than 10000 decoys, none placed"),
                           std::string::npos);
             }},
        {.name = "6: a host notice the game does not list for the host",
         .prepare = [](const std::string& d) { playedStore(d); },
         .args = "drive",
         .input = boot + line({{"cmd", "host"}, {"object", "GeneralSettings"}, {"method", "ResetProgress"}}) +
                  line({{"cmd", "step"}, {"frames", 3}}) + line({{"cmd", "quit"}}),
         .check =
             [](const SimResult& r, const std::string& d) {
                 // Called for its own check that each line is valid JSON; the answers themselves
                 // are not looked at.
                 answers(r);
                 std::string levels = contents(d + "/" + store);
                 sqlite3* db = nullptr;
                 sqlite3_open((d + "/" + store).c_str(), &db);
                 sqlite3_stmt* st = nullptr;
                 // Reads the stored text through SQLite and not through the game, so what is
                 // checked is what is on disk after the quit.
                 sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'FIRST_WORLD_LEVELS'", -1, &st,
                                    nullptr);
                 ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
                 // Copied into a string here because SQLite's pointer is no longer valid once the
                 // statement is finalized.
                 std::string stars = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                 sqlite3_finalize(st);
                 sqlite3_close(db);
                 // The bot won the first two levels with three stars each, and '#' separates the
                 // levels, so the untouched list starts with "3#3#".
                 EXPECT_EQ(stars.rfind("3#3#", 0), 0u) << "the stars are still there: " << stars;
             }},
        {.name = "7: no level scene",
         .prepare =
             [](const std::string& d) {
                 fs::copy(REEF_DATA_DIR, d + "/data", fs::copy_options::recursive);
                 fs::remove(d + "/data/scenes/JSGame.json");
             },
         .args = "drive",
         .input = line({{"cmd", "boot"}, {"data", "data"}}),
         .check =
             [](const SimResult& r, const std::string&) {
                 // The boot itself has to fail: the missing scene is found at once and not when a
                 // level is first loaded.
                 auto a = answers(r);
                 ASSERT_EQ(a.size(), 1u);
                 EXPECT_EQ(a[0]["error"].get<std::string>().rfind(
                               "data/scenes: no scene called \"JSGame\", which ", 0),
                           0u)
                     << a[0];
             }},
        {.name = "8: counts and times far past the int range",
         .prepare =
             [](const std::string& d) {
                 // Both values are beyond an int, whose largest value is 2147483647, and
                 // converting such a double to int is undefined in C++. They have to be limited
                 // while they are still doubles.
                 levelTables(d, {{"NUMBER_OF_OBJECTS", {{1e10, 1e10, 1e10}, {1, 1, 1}, {1, 1, 1}}},
                                 {"TIMES", {{1e308, 1e308, 1e308}, {1, 1, 1}, {1, 1, 1}}}});
             },
         .args = "drive",
         .input = line({{"cmd", "boot"}, {"data", "data"}}) +
                  line({{"cmd", "load"}, {"scene", reef::SceneNames::level}}) +
                  line({{"cmd", "step"}, {"frames", 3}}) +
                  R"({"cmd":"step","frames":1e10})"
                  "\n" +
                  line({{"cmd", "get"},
                        {"path", reef::HOGGameController::controllerName},
                        {"component", "HOGGameController"},
                        {"field", "numberOfHiddenObjects"}}),
         .check =
             [](const SimResult& r, const std::string&) {
                 // The answers are for boot, load, step, the step of 1e10 frames and get. The
                 // oversized frame count is refused, while the oversized table value is held at
                 // 10000 and the level still runs.
                 auto a = answers(r);
                 ASSERT_EQ(a.size(), 5u);
                 EXPECT_EQ(a[3]["ok"], false);
                 EXPECT_EQ(a[4]["value"], 10000);
             }},
        {.name = "9: ints past the int range, stored and written",
         .prepare =
             [](const std::string& d) {
                 playedStore(d);
                 // 4294967796 is 2^32 + 500, so keeping just the low 32 bits would turn it into a
                 // believable 500 coins.
                 sql(d + "/" + store, "UPDATE prefs SET value = 4294967796 WHERE key = 'TOTAL_COINS_PREF'");
             },
         .args = "drive",
         .input = boot + line({{"cmd", "get"}, {"class", "GeneralSettings"}, {"field", "totalCoins"}}) +
                  line({{"cmd", "putpref"}, {"key", "K"}, {"kind", "int"}, {"value", 1099511627776LL}}),
         .check =
             [](const SimResult& r, const std::string&) {
                 auto a = answers(r);
                 ASSERT_EQ(a.size(), 3u);
                 EXPECT_EQ(a[1]["value"], 2147483647) << "held at the end, not 500";
                 // A value sent by a command is refused, where a stored one is held at the limit.
                 // The number sent is 2^40, whose low 32 bits are all zero, so a cut would have
                 // stored 0.
                 EXPECT_EQ(a[2]["error"], "\"value\" is an integer from -2147483648 to 2147483647");
             }},
        {.name = "10: stored level states outside locked to three stars",
         .prepare =
             [](const std::string& d) {
                 playedStore(d);
                 // One state above three stars and two below the locked state -1, the last being
                 // the smallest int.
                 sql(d + "/" + store,
                     "UPDATE prefs SET value = '7#-5#-2147483648' WHERE key = 'FIRST_WORLD_LEVELS'");
             },
         .args = "drive",
         .input = boot + line({{"cmd", "get"}, {"class", "GeneralSettings"}, {"field", "World1Stars"}}) +
                  line({{"cmd", "log"}}),
         .check =
             [](const SimResult& r, const std::string&) {
                 auto a = answers(r);
                 ASSERT_EQ(a.size(), 3u);
                 // The 7 becomes 0, open without stars, and not the nearest valid 3. The -5
                 // becomes -1, locked.
                 EXPECT_EQ(a[1]["value"][0], 0) << "the first level can be played again";
                 EXPECT_EQ(a[1]["value"][1], -1);
                 EXPECT_NE(a[2].dump().find("Damaged progress list under FIRST_WORLD_LEVELS repaired"),
                           std::string::npos);
             }},
        {.name = "11: another program's database with a table called prefs",
         .prepare =
             [](const std::string& d) {
                 // Starts from an empty folder and not from a played store, because the file has
                 // to belong to someone else from the beginning.
                 fs::create_directories(d + "/store");
                 sql(d + "/" + store,
                     "CREATE TABLE prefs(name TEXT, photo BLOB); INSERT INTO prefs VALUES('a', x'00')");
                 fs::copy_file(d + "/" + store, d + "/before");
             },
         .args = "run --frames 5 --data-dir store",
         .input = "",
         .check =
             [](const SimResult& r, const std::string& d) {
                 EXPECT_EQ(r.exitCode, 1);
                 // Compares the whole error output, so a second line would fail the row as well.
                 EXPECT_EQ(r.err,
                           "reefhunt-sim: " + store +
                               ": not a preferences store (it holds other tables, views or triggers)\n");
                 // Switching a database to write-ahead logging changes bytes in its header, so
                 // even an open that writes no rows would show here.
                 EXPECT_EQ(contents(d + "/" + store), contents(d + "/before"))
                     << "not switched to another journal";
             }},
        {.name = "12: a host notice of 2 MiB, a scene that is a FIFO",
         .prepare =
             [](const std::string& d) {
                 fs::copy(REEF_DATA_DIR, d + "/data", fs::copy_options::recursive);
                 // Opening a FIFO for reading normally waits until something opens it for writing,
                 // and nothing does here. The kind of file has to be checked before the open, or
                 // the run would hang.
                 mkfifo((d + "/data/scenes/X.json").c_str(), 0600);
             },
         .args = "drive",
         .input = line({{"cmd", "boot"}, {"data", "data"}}) + line({{"cmd", "boot"}}) +
                  line({{"cmd", "host"},
                        {"object", "TavorindCMS"},
                        {"method", "CurrentTime"},
                        {"arg", std::string(2 << 20, 'x')}}) +
                  line({{"cmd", "step"}}) + line({{"cmd", "log"}}),
         .check =
             [](const SimResult& r, const std::string&) {
                 // The boot on the folder with the FIFO fails; the second one, without "data",
                 // gives the host notice a game to go to.
                 auto a = answers(r);
                 ASSERT_EQ(a.size(), 5u);
                 EXPECT_EQ(a[0]["error"], "data/scenes/X.json: cannot be read (not a regular file)")
                     << "and no wait";
                 // The argument is 2 << 20 = 2097152 characters, so an answer or a log line
                 // repeating it would be far over this limit.
                 EXPECT_LT(r.out.size(), 100000u) << "nothing keeps the whole argument";
             }},
        {.name = "13: a frame time that is not a number",
         .prepare = nullptr,
         .args = "run --frames 5 --dt nan --data-dir store",
         .input = "",
         .check =
             [](const SimResult& r, const std::string& d) {
                 EXPECT_NE(r.exitCode, 0);
                 EXPECT_NE(r.err.find("--dt: NaN is not a number here"), std::string::npos) << r.err;
                 // The bad option is refused before the store is made, so the failed run leaves no
                 // file.
                 EXPECT_FALSE(fs::exists(d + "/" + store));
             }},
        {.name = "13: a store locked by another program",
         .prepare = [](const std::string& d) { playedStore(d); },
         .args = "run --frames 5 --data-dir store",
         .input = "",
         .check =
             [](const SimResult& r, const std::string&) {
                 EXPECT_EQ(r.exitCode, 1);
                 EXPECT_EQ(r.err.rfind("reefhunt-sim: " + store +
                                           ": the preferences store is in use by another program",
                                       0),
                           0u)
                     << r.err;
             },
         .shellPrefix = "sqlite3_lock_holder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An array and not a literal, since mkdtemp writes the chosen name over the X's. It is
        // declared inside the loop so that each row starts from the pattern again.
        char tmpl[] = "/tmp/reef-damaged-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        if (row.prepare)
            row.prepare(dir);
        sqlite3* holder = nullptr;
        // The table is const, so the mark is removed from a copy.
        Row run = row;
        if (row.shellPrefix == "sqlite3_lock_holder") {
            // Another program holds the store's write lock for as long as the run takes.
            sqlite3_open((dir + "/" + store).c_str(), &holder);
            // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
            // access to the data.
            sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                         nullptr);
            run.shellPrefix.clear();
        }
        SimResult r = runSim(run, dir);
        // Closing ends the open transaction and gives up the lock, before the check looks at the
        // files.
        if (holder)
            sqlite3_close(holder);
        // Has to come before the directory is removed, because checks read the files the run left.
        row.check(r, dir);
        fs::remove_all(dir);
    }
}
