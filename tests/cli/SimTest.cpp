// reefhunt-sim as a program: the driver over standard input and output, and the headless run on the
// player's store.
#include "support/ScratchDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// What one finished run leaves behind. A real exit status lies between 0 and 255, so an exitCode
// of -1 means that the wait status reported no normal exit.
struct SimRun {
    int exitCode = -1;
    std::vector<std::string> out; ///< Lines of standard output.
    std::string err;              ///< Standard error.
};

// GoogleTest builds a new fixture object for each test, so the data folder is copied again every
// time. Tests can therefore damage or delete files under `dir` without touching the source tree's
// test data.
class SimTest : public ::testing::Test {
protected:
    SimTest() : dir(scratch.str()) {
        // The small test game without its scene of test-only behaviours, which the program does not know.
        data = dir + "/data";
        fs::copy(std::string(REEF_TEST_DATA) + "/driver", data, fs::copy_options::recursive);
        fs::remove(data + "/scenes/Probe.json");
    }

    /// Runs reefhunt-sim with `args`, feeding `input` on standard input.
    SimRun sim(const std::string& args, const std::string& input = {}) {
        std::string in = dir + "/in.txt", err = dir + "/err.txt";
        // The unnamed stream dies at the end of this statement, which flushes and closes the file
        // before the shell opens it. With no `input` the file is empty and the program meets end
        // of file at its first read.
        std::ofstream(in) << input;
        // The small test game, so that these runs do not depend on the shipped scenes.
        std::string command =
            "REEF_DATA=" + data + " " + std::string(REEF_SIM) + " " + args + " < " + in + " 2> " + err;
        SimRun r;
        // popen hands back standard output alone; standard error goes to a file through the
        // redirection, so the two streams can be checked separately.
        FILE* p = popen(command.c_str(), "r");
        EXPECT_NE(p, nullptr);
        char buf[65536];
        // fgets keeps the newline, which is taken off below; a last line without one is kept as it
        // is, and a blank line becomes an empty entry.
        while (fgets(buf, sizeof buf, p)) {
            std::string line(buf);
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            r.out.push_back(line);
        }
        // pclose waits for the child to end, so the error file is complete when it is read below.
        // It returns a wait status, not an exit code, hence the macros.
        int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::stringstream s;
        s << std::ifstream(err).rdbuf();
        r.err = s.str();
        return r;
    }
    // Has to stay declared above `dir`: members are built in declaration order, and the
    // constructor fills `dir` from it.
    reef::test::ScratchDir scratch{"reef-sim"};
    std::string dir, data;
};

} // namespace

// Feeds eight lines to one process. The answers land at 0 for boot, 1 for the bad line, 2 for
// step, 3 for putpref, 4 for get and 5 for quit; the blank line and the command after quit add
// none.
TEST_F(SimTest, DriveAnswersEachLineAndGoesOnAfterABadOne) {
    std::string script =
        json{{"cmd", "boot"}, {"data", data}, {"prefs", dir}}.dump() + "\n" + "this is not json\n" +
        "{\"cmd\":\"step\",\"frames\":3,\"dt\":0.02}\n" + "\n" +
        "{\"cmd\":\"putpref\",\"key\":\"TOTAL_COINS_PREF\",\"kind\":\"int\",\"value\":5}\n" +
        "{\"cmd\":\"get\",\"path\":\"Canvas/Caption\",\"component\":\"Text\",\"field\":\"text\"}\n" +
        "{\"cmd\":\"quit\"}\n" + "{\"cmd\":\"scene\"}\n";
    SimRun r = sim("drive", script);
    EXPECT_EQ(r.exitCode, 0);
    // Fatal on a mismatch, because the checks below index up to a[5].
    ASSERT_EQ(r.out.size(), 6u) << "one answer per command, none for the blank line, none after quit";
    std::vector<json> a;
    for (const auto& l : r.out)
        a.push_back(json::parse(l));
    EXPECT_EQ(a[0]["scene"], "Main");
    EXPECT_EQ(a[1]["ok"], false);
    // rfind with position 0 is a prefix test, so the parser's own wording after "bad JSON" is left
    // free.
    EXPECT_EQ(a[1]["error"].get<std::string>().rfind("bad JSON", 0), 0u);
    EXPECT_EQ(a[2]["ok"], true) << "the driver went on";
    EXPECT_EQ(a[4]["value"], "FIND 3 Objects");
    EXPECT_EQ(a[5], (json{{"ok", true}}));
    EXPECT_TRUE(fs::exists(dir + "/prefs.sqlite")) << "the store lives where the boot said";
}

TEST_F(SimTest, RunKeepsThePlayersStoreAndRefusesOneThatIsNotAStore) {
    SimRun ok = sim("run --frames 5 --data-dir " + dir);
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_TRUE(fs::exists(dir + "/prefs.sqlite"));

    std::string file = dir + "/prefs.sqlite";
    // The SQLite side files go too, so that nothing of the first run's store is left beside the
    // text file that takes its name. Removing a file that is not there is no error.
    fs::remove(file);
    fs::remove(file + "-wal");
    fs::remove(file + "-shm");
    std::ofstream(file) << "my own notes, not a store\n";
    SimRun bad = sim("run --frames 5 --data-dir " + dir);
    EXPECT_NE(bad.exitCode, 0);
    // Comparing the whole of standard error also proves that nothing else was printed there.
    EXPECT_EQ(bad.err, "reefhunt-sim: " + file + ": not a preferences store (file is not a database)\n")
        << "one line that says what is wrong";
    std::stringstream s;
    s << std::ifstream(file).rdbuf();
    EXPECT_EQ(s.str(), "my own notes, not a store\n") << "the file is left as it was";
}

// Calls the shell directly because sim() puts its arguments after the program's name, where no
// environment variable can be set. No --data-dir is given, so the folder has to come from
// XDG_DATA_HOME.
TEST_F(SimTest, RunFindsTheStoreInTheUsersDataFolder) {
    std::string command = "REEF_DATA=" + data + " XDG_DATA_HOME=" + dir + " " + std::string(REEF_SIM) +
                          " run --frames 1 > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(dir + "/reefhunt/prefs.sqlite"));
}

// The first replay obtains a true digest from the program itself; the cases then rewrite the
// session's third line around that value, so no digest is fixed in the test. Two steps of 3 frames
// put the asked digest at frame 3 and the final one at frame 6.
TEST_F(SimTest, ReplayPrintsEachDigestAndOneLineForADifferenceOrADamagedLine) {
    // A session written by hand: what the recorder writes is the same kind of lines.
    std::string boot = json{{"cmd", "boot"}, {"seed", 2}, {"prefs", "memory"}, {"host", "recording"}}.dump();
    std::string steps = "{\"cmd\":\"step\",\"frames\":3,\"dt\":0.02}";
    std::string file = dir + "/session.jsonl";
    std::ofstream(file) << boot << "\n" << steps << "\n{\"cmd\":\"digest\"}\n" << steps << "\n";
    SimRun first = sim("replay " + file);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.out.size(), 2u) << "the digest asked for and the one of the end";
    json taken = json::parse(first.out[0]);
    EXPECT_EQ(taken["frame"], 3);
    EXPECT_EQ(taken["line"], 3);
    EXPECT_EQ(json::parse(first.out[1])["frame"], 6);

    struct Case {
        const char* name;
        std::string third; ///< The third line of the file.
        int exitCode;
        std::string err;
    };
    std::string digest = taken["digest"];
    const Case cases[] = {
        {.name = "as recorded",
         .third = json{{"cmd", "digest"}, {"frame", 3}, {"expect", digest}}.dump(),
         .exitCode = 0,
         .err = ""},
        {.name = "another state",
         .third = json{{"cmd", "digest"}, {"frame", 3}, {"expect", "0000000000000000"}}.dump(),
         .exitCode = 1,
         .err = "reefhunt-sim: " + file +
                ":3: the state differs from the recording at frame 3 (recorded 0000000000000000, "
                "replayed " +
                digest + "); it was last equal at frame 0\n"},
        {.name = "cut short",
         .third = "{\"cmd\":\"dig",
         .exitCode = 2,
         .err = "reefhunt-sim: " + file + ":3: not a JSON line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening the stream truncates the file, so each case replaces the session of the one
        // before.
        std::ofstream(file) << boot << "\n" << steps << "\n" << c.third << "\n" << steps << "\n";
        SimRun r = sim("replay " + file);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, c.err);
    }
}
