// The shipped start-up scene driven through the automation driver binary, as QA scripts drive it.
#include "support/ScratchDir.hpp"
#include "support/SimDrive.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

/// Runs `reefhunt-sim drive` on `commands` and answers its reply lines.
std::vector<json> drive(const std::vector<json>& commands, const fs::path& scratch) {
    return reef::test::driveSim(commands, scratch);
}

// GoogleTest builds a new fixture object for each test, so tests don't share a ScratchDir object,
// while both driver runs inside one test do.
struct StartupDrive : ::testing::Test {
    json get(const char* field) { return {{"cmd", "get"}, {"class", "GeneralSettings"}, {"field", field}}; }
    reef::test::ScratchDir scratchDir{"reef-progress"};
    // Members are initialised in declaration order, so this has to stay below scratchDir, whose
    // path it takes.
    fs::path scratch = scratchDir.path();
};

} // namespace

TEST_F(StartupDrive, AFreshStartOpensTheMainMenuWithTheDefaults) {
    auto replies = drive({{{"cmd", "boot"}},
                          {{"cmd", "step"}},
                          {{"cmd", "scene"}},
                          get("totalCoins"),
                          get("World1Stars"),
                          get("World2Stars"),
                          get("EarnedStarsPerWorld"),
                          get("musicOn"),
                          get("worldNumber"),
                          get("levelNumber"),
                          get("pointsMultiplier"),
                          get("tryAgainText"),
                          {{"cmd", "quit"}}},
                         scratch);
    // Thirteen commands must give thirteen replies, quit included. The assertion ends the test on
    // a shorter list, because the fixed indexes below would read past its end.
    ASSERT_EQ(replies.size(), 13u);
    for (const json& r : replies)
        EXPECT_EQ(r.value("ok", false), true) << r.dump();
    EXPECT_EQ(replies[2]["scene"], "JSMainMenu");
    EXPECT_EQ(replies[3]["value"], 2000);
    // Both lists hold 27 entries. World 1 is a 0 followed by 26 times -1, an open first level
    // without stars and the rest locked, and world 2 is -1 throughout.
    json firstWorld = json::array({0});
    json locked = json::array();
    for (int i = 0; i < 26; ++i)
        firstWorld.push_back(-1);
    for (int i = 0; i < 27; ++i)
        locked.push_back(-1);
    EXPECT_EQ(replies[4]["value"], firstWorld);
    EXPECT_EQ(replies[5]["value"], locked);
    EXPECT_EQ(replies[6]["value"], json::array({0, 0, 0}));
    EXPECT_EQ(replies[7]["value"], 1);
    EXPECT_EQ(replies[8]["value"], 1);
    EXPECT_EQ(replies[9]["value"], 1);
    EXPECT_EQ(replies[10]["value"], 500);
    EXPECT_EQ(replies[11]["value"],
              "Note:\nYou need to have at least one star on every level and collect 54 stars to "
              "enter the next kingdom. \nTry again!");
}

TEST_F(StartupDrive, ProgressSavedInOneRunIsLoadedByTheNextBoot) {
    const std::string prefs = (scratch / "prefs").string();
    // Both boots are given this one directory, which is how the first run's progress reaches the
    // second.
    fs::create_directories(prefs);
    // Order matters here: levelNumber is set to 3 before CalculatePoints, so the score lands at
    // index 2 of World1Scores. With worldNumber still 1 and pointsMultiplier still 500, the 7
    // seconds give 7 * 500 = 3500. The damaged preference is written last, after the calls that
    // change progress.
    auto first =
        drive({{{"cmd", "boot"}, {"prefs", prefs}},
               {{"cmd", "step"}},
               {{"cmd", "send"}, {"path", "GeneralSettings"}, {"message", "ToggleSound"}},
               {{"cmd", "send"}, {"path", "GeneralSettings"}, {"message", "UnlockFirstLevel"}, {"arg", 1}},
               {{"cmd", "set"}, {"class", "GeneralSettings"}, {"field", "levelNumber"}, {"value", 3}},
               {{"cmd", "send"}, {"path", "GeneralSettings"}, {"message", "CalculatePoints"}, {"arg", 7.0}},
               {{"cmd", "putpref"}, {"key", "THIRD_WORLD_LEVELS"}, {"kind", "string"}, {"value", "2#oops"}},
               {{"cmd", "quit"}}},
              scratch);
    ASSERT_EQ(first.size(), 8u);
    for (const json& r : first)
        EXPECT_EQ(r.value("ok", false), true) << r.dump();

    auto second = drive({{{"cmd", "boot"}, {"prefs", prefs}},
                         {{"cmd", "step"}},
                         {{"cmd", "scene"}},
                         get("soundOn"),
                         get("World2Stars"),
                         get("World1Scores"),
                         get("totalScore"),
                         get("World3Stars"),
                         {{"cmd", "log"}},
                         {{"cmd", "quit"}}},
                        scratch);
    ASSERT_EQ(second.size(), 10u);
    EXPECT_EQ(second[2]["scene"], "JSMainMenu");
    EXPECT_EQ(second[3]["value"], 0) << "the sound switch was stored";
    EXPECT_EQ(second[4]["value"][0], 0) << "world 2's first level was opened and stored";
    EXPECT_EQ(second[5]["value"][2], 3500) << "7 seconds left on level 3 of world 1";
    EXPECT_EQ(second[6]["value"], 3500);
    EXPECT_EQ(second[7]["value"][0], 2) << "the damaged list kept its readable entry";
    // The text "2#oops" gives 2 for the first level. The unreadable second entry falls back to -1,
    // and the list is still filled up to 27 entries.
    EXPECT_EQ(second[7]["value"][1], -1);
    EXPECT_EQ(second[7]["value"].size(), 27u);
    // Searching the dumped reply finds the key wherever it stands in the log, so the test depends
    // neither on the message wording nor on the reply's layout.
    EXPECT_NE(second[8].dump().find("THIRD_WORLD_LEVELS"), std::string::npos) << second[8].dump();
}
