// A whole attempt through the automation driver on the shipped data: boot, pick world 1 level 1, play the
// level scene to a win by pressing every hidden copy, then lose a second attempt by waiting.
#include "level/HOGGameController.hpp"
#include "progress/SceneNames.hpp"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using nlohmann::json;

/// The driver in a child process, spoken to one JSON line at a time.
class Sim {
public:
    // Two pipes become the child's standard input and output. If either cannot be made, the
    // streams stay null and pid stays -1, which the destructor checks for.
    Sim() {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            // The child must drop its copy of the writing end of its own input, or it would never
            // see the end of that input when the parent closes it.
            close(in[1]);
            close(out[0]);
            execl(REEF_SIM, REEF_SIM, "drive", static_cast<char*>(nullptr));
            // Reached only if the program could not be started. _exit leaves without flushing the
            // stream buffers copied from the parent, which would print them twice.
            _exit(127);
        }
        // The parent gives up the child's ends, so that reading reports the end of the stream once
        // the child has gone.
        close(in[0]);
        close(out[1]);
        to = fdopen(in[1], "w");
        from = fdopen(out[0], "r");
    }
    // The order matters: quit and the closed input let the child finish, and only then does
    // waitpid collect it. Waiting first would block for ever on a child still reading commands.
    ~Sim() {
        if (to) {
            fputs("{\"cmd\":\"quit\"}\n", to);
            fclose(to);
        }
        if (from)
            fclose(from);
        if (pid > 0)
            waitpid(pid, nullptr, 0);
    }
    /// Sends one command and returns its answer; a failed command fails the test.
    json operator()(const json& cmd) {
        std::string line = cmd.dump() + "\n";
        fputs(line.c_str(), to);
        // A stream on a pipe is buffered, so without the flush the command would stay here while
        // both sides wait for each other.
        fflush(to);
        std::string answer;
        char buf[4096];
        while (fgets(buf, sizeof buf, from)) {
            answer += buf;
            // fgets hands over a long answer in pieces of up to 4095 characters; only the newline
            // marks its end.
            if (!answer.empty() && answer.back() == '\n')
                break;
        }
        // Parsing without exceptions turns a broken or empty answer into a value that is not an
        // object, so the check below reports it with the command that caused it.
        json j = json::parse(answer, nullptr, false);
        EXPECT_TRUE(j.is_object() && j.value("ok", false)) << cmd.dump() << " -> " << answer;
        return j;
    }

private:
    pid_t pid = -1;
    FILE* to = nullptr;
    FILE* from = nullptr;
};

// Reads a field of a component on one scene object; classField below reads the static field of a
// class, which needs no path.
json getField(Sim& sim, const std::string& path, const std::string& component, const std::string& field) {
    return sim({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
}

json classField(Sim& sim, const std::string& cls, const std::string& field) {
    return sim({{"cmd", "get"}, {"class", cls}, {"field", field}})["value"];
}

/// Paths of the hidden copies still under the play area root.
std::vector<std::string> hiddenPaths(Sim& sim) {
    const std::string root = "GCIcons/PlayArea/edgeTop";
    json kids = sim({{"cmd", "object"}, {"path", root}})["children"];
    // Copies of one template share a name, so a path needs an index counted for each name: two
    // Crab(Clone) children become Crab(Clone)[0] and Crab(Clone)[1]. Decoys are counted too,
    // before the isHidden test, or the indices would point at the wrong siblings.
    std::map<std::string, int> seen;
    std::vector<std::string> out;
    for (const auto& k : kids) {
        const std::string name = k.get<std::string>();
        const std::string path = root + "/" + name + "[" + std::to_string(seen[name]++) + "]";
        if (getField(sim, path, "HOGhiddenObject", "isHidden").get<bool>())
            out.push_back(path);
    }
    return out;
}

TEST(LevelDrive, WinOnTheRealSceneThenLoseWithoutChangingProgress) {
    // Writing to a child that has died would otherwise kill the whole test program; now the write
    // fails and the missing answer fails the test.
    signal(SIGPIPE, SIG_IGN);
    Sim sim;
    sim({{"cmd", "boot"}});
    sim({{"cmd", "step"}, {"frames", 2}, {"dt", 0.02}});
    // World and level are chosen before the scene is loaded, because set-up reads them then.
    sim({{"cmd", "set"}, {"class", "GeneralSettings"}, {"field", "worldNumber"}, {"value", 1}});
    sim({{"cmd", "set"}, {"class", "GeneralSettings"}, {"field", "levelNumber"}, {"value", 1}});
    const int coinsBefore = classField(sim, "GeneralSettings", "totalCoins").get<int>();
    sim({{"cmd", "load"}, {"scene", reef::SceneNames::level}});
    sim({{"cmd", "step"}, {"frames", 1}});
    ASSERT_EQ(sim({{"cmd", "scene"}})["scene"], "JSGame");

    // The task window holds the clock; step past it.
    sim({{"cmd", "step"}, {"frames", 130}});
    ASSERT_FALSE(getField(sim, "GCIcons", "HOGGameController", "isPaused").get<bool>());
    // The paths are gathered once, before the first press, and the presses follow without a frame
    // step between them.
    const auto hidden = hiddenPaths(sim);
    ASSERT_EQ(static_cast<int>(hidden.size()),
              getField(sim, "GCIcons", "HOGGameController", "numberOfHiddenObjects").get<int>());
    ASSERT_GE(hidden.size(), 3u);
    for (const auto& path : hidden)
        sim({{"cmd", "press"}, {"path", path}});
    sim({{"cmd", "step"}, {"frames", 40}});

    EXPECT_TRUE(sim({{"cmd", "object"}, {"path", "Canvas/WinnerPanel"}})["active"].get<bool>());
    const int stars = getField(sim, "GCIcons", "HOGGameController", "starsWon").get<int>();
    EXPECT_EQ(stars, 3) << "pressed at once, a steady player keeps every star";
    const int reward = classField(sim, "GeneralSettings", "coinsForStars")[stars].get<int>();
    const int coinsAfter = classField(sim, "GeneralSettings", "totalCoins").get<int>();
    EXPECT_EQ(coinsAfter, coinsBefore + reward);
    // Compares the committed preferences, not just the values in memory, and keeps the whole
    // object for the check after the loss.
    json prefs = sim({{"cmd", "prefs"}})["committed"];
    EXPECT_EQ(prefs["TOTAL_COINS_PREF"]["value"], coinsAfter);
    const std::string levels = prefs["FIRST_WORLD_LEVELS"]["value"].get<std::string>();
    // The stored text holds one entry per level, each closed by "#": three stars on level 1 and an
    // open level 2 start it with "3#0#".
    EXPECT_EQ(levels.substr(0, 4), std::to_string(stars) + "#0#") << levels;
    EXPECT_EQ(classField(sim, "GeneralSettings", "World1Stars")[1], 0) << "level 2 is open";

    // A second attempt at the same level, left to run out.
    sim({{"cmd", "send"}, {"path", reef::HOGGameController::controllerName}, {"message", "RestartLevel"}});
    sim({{"cmd", "step"}, {"frames", 2}});
    ASSERT_EQ(sim({{"cmd", "scene"}})["scene"], "JSGame");
    EXPECT_FALSE(sim({{"cmd", "object"}, {"path", "Canvas/LoserPanel"}})["active"].get<bool>());
    const float seconds = getField(sim, "GCIcons", "HOGGameController", "totalTime").get<float>();
    // The 4 extra seconds cover the task window and the end of the level; a level of 30 s would
    // take about 34 / 0.02 = 1700 frames.
    sim({{"cmd", "step"}, {"frames", static_cast<int>((seconds + 4) / 0.02f)}});
    EXPECT_TRUE(getField(sim, "GCIcons", "HOGGameController", "timeUpOn").get<bool>());
    EXPECT_TRUE(sim({{"cmd", "object"}, {"path", "Canvas/LoserPanel"}})["active"].get<bool>());
    EXPECT_FALSE(sim({{"cmd", "object"}, {"path", "Canvas/WinnerPanel"}})["active"].get<bool>());
    EXPECT_EQ(sim({{"cmd", "prefs"}})["committed"], prefs) << "a loss changes no stored progress";
    EXPECT_EQ(classField(sim, "GeneralSettings", "totalCoins").get<int>(), coinsAfter);
    EXPECT_EQ(classField(sim, "GeneralSettings", "World1Stars")[0], stars);
}

} // namespace
