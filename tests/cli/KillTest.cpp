// The headless bot on a real store, killed with SIGKILL at random moments: every time, the store opens,
// passes SQLite's integrity check, holds one state the game committed (coins, stars and scores as they
// were after one of its saves), and reads back unchanged when the game opens it again.
#include "platform/Sanitizers.hpp"
#include "platform/SqlitePrefsStore.hpp"
#include "progress/GeneralSettings.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using nlohmann::json;
using reef::GeneralSettings;
using reef::SqlitePrefsStore;
namespace fs = std::filesystem;

namespace {

constexpr int kills = 50;
// The list ends with --prefs because startBot adds the folder as its value. Seed and skill are the
// same in each run, so the killed runs follow the whole run and can be judged by its states.
const char* const botArgs[] = {"autoplay", "--seed", "3",      "--skill", "1",
                               "--levels", "3",      "--json", "--prefs"};

/// What a kill can leave: the coins, the stars text and the scores text of world 1.
struct Progress {
    // The defaults stand for a store without the row: a bot killed before its first save counts as
    // being in this starting state.
    int coins = 2000;
    std::string stars{GeneralSettings::firstWorldLevelsDefault};
    std::string scores{GeneralSettings::scoresDefault};
    friend bool operator==(const Progress&, const Progress&) = default;
};

// Starts the bot as a child process and returns at once with its pid; the caller has to wait for
// it. With keepOutput the attempt lines go to the given file.
pid_t startBot(const std::string& dir, bool keepOutput, const std::string& out) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(REEF_SIM)};
        for (const char* a : botArgs)
            argv.push_back(const_cast<char*>(a));
        argv.push_back(const_cast<char*>(dir.c_str()));
        argv.push_back(nullptr);
        // Redirected in the child before the exec, which keeps the open descriptors, so the test's
        // own output is not touched.
        std::freopen(keepOutput ? out.c_str() : "/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(REEF_SIM, argv.data());
        // Reached if the exec failed. _exit leaves without running the exit handlers or flushing
        // the buffers copied from the test process.
        _exit(127);
    }
    return pid;
}

// Every state the bot's saves go through, worked out from its attempt lines: a win saves the level's best
// score, then the coins, then the stars, each in its own commit.
std::vector<Progress> committedStates(const std::string& attemptLines) {
    // The state before the first save is a valid outcome too.
    std::vector<Progress> states{Progress{}};
    Progress p;
    std::vector<int> stars = GeneralSettings::parseList(p.stars, p.stars, "test");
    std::vector<int> scores = GeneralSettings::parseList(p.scores, p.scores, "test");
    std::ifstream in(attemptLines);
    for (std::string line; std::getline(in, line);) {
        json a = json::parse(line);
        // Lost attempts and lines of other kinds add no state.
        if (!a.contains("attempt") || a["result"] != "won")
            continue;
        auto level = a["level"].get<std::size_t>() - 1;
        // Scores and stars keep the best value, while coins add up. The state is recorded after
        // each of the three steps, because a kill can fall between two commits: a new score with
        // the old coins is valid, new coins with the old score are not.
        scores[level] = std::max(scores[level], a["points"].get<int>());
        p.scores = GeneralSettings::formatList(scores);
        states.push_back(p);
        p.coins += a["coins"].get<int>();
        states.push_back(p);
        stars[level] = std::max(stars[level], a["stars"].get<int>());
        // A win opens the next level if it is still locked. Winning level 1 with three stars takes
        // its entry to 3 and the second from -1 to 0, both in the one stars text.
        if (level + 1 < stars.size() && stars[level + 1] < 0)
            stars[level + 1] = 0;
        p.stars = GeneralSettings::formatList(stars);
        states.push_back(p);
    }
    return states;
}

// Reads the store without the game's code: the result of SQLite's integrity check and each row as
// text. Without a prefs table the map stays empty.
std::map<std::string, std::string> rawRows(const std::string& file, std::string& integrity) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    // Opened for writing as well, so that SQLite can recover from the journal a killed process
    // left behind, but without the flag that would create a missing file.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    integrity =
        sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

} // namespace

TEST(KillTest, ABotKilledAtAnyMomentLeavesOneCommittedStateThatReopensUnchanged) {
#if defined(REEF_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the release build runs the kills; under the sanitizers they would take minutes";
#endif
    char tmpl[] = "/tmp/reef-kill-XXXXXX";
    const std::string root = mkdtemp(tmpl);
    // One whole run first: its attempt lines give every state the saves go through, its length the window.
    const auto before = std::chrono::steady_clock::now();
    int status = 0;
    // The wait makes the measured time cover the run from start to exit.
    waitpid(startBot(root + "/whole", true, root + "/whole.out"), &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto whole =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
    const std::vector<Progress> states = committedStates(root + "/whole.out");
    // One starting state and three for each win: seven means at least two wins.
    ASSERT_GE(states.size(), 7u);

    std::mt19937 rng(20261223);
    // The moments are spread over the length of the whole run, from before the store exists to
    // about the end. The fixed seed repeats the delays, though not the exact point each one hits.
    std::uniform_int_distribution<long long> moment(0, whole.count());
    for (int k = 0; k < kills; ++k) {
        const std::string dir = root + "/k" + std::to_string(k);
        const long long after = moment(rng);
        SCOPED_TRACE("kill " + std::to_string(k) + " after " + std::to_string(after) + " us");
        pid_t bot = startBot(dir, false, "");
        std::this_thread::sleep_for(std::chrono::microseconds(after));
        // SIGKILL cannot be caught, so the bot gets no chance to tidy up. If it has already
        // finished, its pid stays reserved until the wait below, so the signal cannot reach
        // another process.
        kill(bot, SIGKILL);
        waitpid(bot, &status, 0);
        const std::string file = SqlitePrefsStore::fileIn(dir);
        if (!fs::exists(file))
            continue; // killed before the store was made
        std::string integrity;
        auto rows = rawRows(file, integrity);
        EXPECT_EQ(integrity, "ok");
        // Rows that are missing keep the defaults, as in the first committed state.
        Progress seen;
        if (rows.count(std::string(GeneralSettings::totalCoinsKey)))
            seen.coins = std::stoi(rows[std::string(GeneralSettings::totalCoinsKey)]);
        if (rows.count(std::string(GeneralSettings::firstWorldLevelsKey)))
            seen.stars = rows[std::string(GeneralSettings::firstWorldLevelsKey)];
        if (rows.count(std::string(GeneralSettings::firstWorldScoresKey)))
            seen.scores = rows[std::string(GeneralSettings::firstWorldScoresKey)];
        // The three values are compared together: each could be valid alone while the mixture was
        // never committed.
        EXPECT_NE(std::find(states.begin(), states.end(), seen), states.end())
            << "coins " << seen.coins << ", stars " << seen.stars << ", scores " << seen.scores;

        std::string error;
        auto store = SqlitePrefsStore::open(file, error);
        ASSERT_TRUE(store) << error;
        std::map<std::string, std::string> read;
        // The store gives typed values and SQLite gave text, so numbers are turned into text to
        // compare the two maps.
        for (const auto& [key, value] : store->committed())
            read[key] = std::visit(
                [](const auto& v) -> std::string {
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                        return v;
                    else
                        return std::to_string(v);
                },
                value);
        // Closes the store first, so that anything closing it writes is included in the last
        // comparison.
        store.reset();
        EXPECT_EQ(read, rows) << "the game reads what is stored";
        std::string again;
        EXPECT_EQ(rawRows(file, again), rows) << "and opening it changes nothing";
    }
    fs::remove_all(root);
}
