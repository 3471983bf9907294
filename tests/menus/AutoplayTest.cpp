// The autoplay bot of reefhunt-sim, run as a player would run it: a subprocess on the shipped data.
#include "platform/SqlitePrefsStore.hpp"

#include "support/ScratchDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using nlohmann::json;

namespace {

// What one run of the bot left behind. The exit code stays -1 if the process could not be started
// or did not exit normally, and the summary stays null if no summary line was printed.
struct BotRun {
    int exitCode = -1;
    std::vector<json> attempts;
    json summary;
};

// Runs the simulator through the shell and sorts its output by line: an object with a "summary"
// key fills the summary, and other valid JSON counts as an attempt, in the order printed. The
// arguments go into the command as they stand, so the shell splits them at spaces.
BotRun autoplay(const std::string& arguments) {
    BotRun run;
    std::string command = std::string(REEF_SIM) + " autoplay --json " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::string text;
    char buffer[4096];
    // Reads to the end of the output before pclose, so the bot cannot stall on a full pipe while
    // the test waits for it to exit.
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    int status = pclose(pipe);
    // pclose returns a wait status and not the exit code itself. A process ended by a signal has
    // no exit code and is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions switched off, a line that is not JSON comes back as a discarded value
        // and is skipped.
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded())
            continue;
        if (j.contains("summary"))
            run.summary = j["summary"];
        else
            run.attempts.push_back(j);
    }
    return run;
}

} // namespace

TEST(Autoplay, PlaysAllThreeWorldsToTheEndNotice) {
    BotRun run = autoplay("--seed 1 --skill 1");
    ASSERT_EQ(run.exitCode, 0) << run.summary.dump();
    EXPECT_EQ(run.summary["result"], "finished");
    EXPECT_EQ(run.summary["endNotice"], true);
    // Three worlds of 27 levels make 81. Lost attempts may lie in between, which is why points are
    // demanded only of the attempts that were won.
    EXPECT_EQ(run.summary["levelsWon"], 81);
    EXPECT_EQ(run.summary["gatesPassed"], json::array({2, 3})) << "both world gates were passed";
    ASSERT_FALSE(run.attempts.empty());
    EXPECT_EQ(run.attempts.front()["world"], 1);
    EXPECT_EQ(run.attempts.front()["level"], 1);
    EXPECT_EQ(run.attempts.back()["world"], 3);
    EXPECT_EQ(run.attempts.back()["level"], 27);
    for (const json& a : run.attempts) {
        SCOPED_TRACE(a.dump());
        // Stops before the lookups below, because reading a missing key from a const json object
        // is undefined.
        ASSERT_TRUE(a.contains("stars") && a.contains("points") && a.contains("coins") &&
                    a.contains("seconds"));
        if (a["result"] == "won") {
            EXPECT_GT(a["points"].get<int>(), 0);
        }
    }
}

// Both runs share one prefs directory. The second can start at level 4 only if the first won
// levels 1 to 3 within its three attempts and stored that progress.
TEST(Autoplay, StopsAtTheAttemptLimitAndGoesOnFromTheStoredProgress) {
    reef::test::ScratchDir dir("reefhunt-autoplay");
    BotRun first = autoplay("--seed 4 --skill 1 --levels 3 --prefs " + dir.str());
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(first.attempts.size(), 3u);
    EXPECT_EQ(first.summary["reason"], "attempt limit reached");

    BotRun second = autoplay("--seed 4 --skill 1 --levels 1 --prefs " + dir.str());
    ASSERT_EQ(second.exitCode, 0);
    ASSERT_EQ(second.attempts.size(), 1u);
    EXPECT_EQ(second.attempts[0]["world"], 1);
    EXPECT_EQ(second.attempts[0]["level"], 4) << "the second run starts where the store says the player is";
}

TEST(Autoplay, ReportsAStoreWithNoOpenLevelAsStuck) {
    reef::test::ScratchDir dir("reefhunt-autoplay");
    {
        // The inner block ends the life of this store before the bot's own process opens the same
        // file.
        std::string error;
        auto store = reef::SqlitePrefsStore::open(reef::SqlitePrefsStore::fileIn(dir.str()), error);
        ASSERT_TRUE(store) << error;
        // Builds 27 entries joined by "#", the first here and 26 in the loop. With -1 in each of
        // them, not even level 1 is open.
        std::string locked = "-1";
        for (int i = 1; i < 27; ++i)
            locked += "#-1";
        store->setString("FIRST_WORLD_LEVELS", locked);
        ASSERT_TRUE(store->save());
    }
    BotRun run = autoplay("--seed 1 --prefs " + dir.str());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.summary["result"], "stuck");
    EXPECT_TRUE(run.attempts.empty());
}
