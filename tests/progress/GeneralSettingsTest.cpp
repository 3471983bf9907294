/*
 * Checks how the progress holder turns stored text into its lists and back. A test first puts
 * values into the store, then calls boot(), because the load runs while the holder is being
 * created; it then compares the static lists, the log and the committed store. Stored lists are
 * joined by "#", and damage in them is mended in memory entry by entry, reaching the store only
 * with the next save. In a star list -1 is a locked level and 0 an open one without stars.
 */
#include "ProgressFixture.hpp"
#include "progress/SceneNames.hpp"

#include "platform/Log.hpp"

using namespace reef;
using namespace reef::test;
using GS = GeneralSettings;

using ProgressStore = ProgressTest;

TEST_F(ProgressStore, FirstStartOnAnEmptyStoreTakesEveryDefaultAndOpensTheMainMenu) {
    GS& gs = boot();

    EXPECT_EQ(GS::World1Stars, levels({0}, -1)) << "only world 1 level 1 is open";
    EXPECT_EQ(GS::World2Stars, levels({}, -1));
    EXPECT_EQ(GS::World3Stars, levels({}, -1));
    int scoresOf = 0;
    for (const auto* scores : {&GS::World1Scores, &GS::World2Scores, &GS::World3Scores})
        EXPECT_EQ(*scores, levels({}, 0)) << "the scores of world " << ++scoresOf;
    EXPECT_EQ(GS::totalScore, 0);
    EXPECT_EQ(GS::totalCoins, 2000);
    EXPECT_EQ(GS::musicOn, 1);
    EXPECT_EQ(GS::soundOn, 1);
    EXPECT_EQ(GS::worldNumber, 1);
    EXPECT_EQ(GS::levelNumber, 1);
    EXPECT_EQ(GS::EarnedStarsPerWorld, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(GS::hasOneStarOnAll, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(GS::coinsForStars, (std::vector<int>{50, 100, 200, 300}));
    EXPECT_EQ(gs.World1LevelState, GS::firstWorldLevelsDefault);
    EXPECT_EQ(gs.World2LevelState, GS::lockedWorldLevelsDefault);
    EXPECT_EQ(GS::World3ScoresString, GS::scoresDefault);
    EXPECT_FALSE(GS::ShouldShowRateDialog);
    EXPECT_TRUE(Log::contains("SHOULD SHOW RATE = False"));
    EXPECT_TRUE(world.prefs.committed().empty()) << "a first start writes nothing";

    // The switch to the menu asked for during the load only shows after a frame.
    world.step();
    EXPECT_EQ(world.engine().activeSceneName(), SceneNames::mainMenu);
    ASSERT_NE(world.engine().find("GeneralSettings"), nullptr) << "the holder survives the switch";
    // The same object as before the switch, not a new one built for the new scene.
    EXPECT_EQ(world.engine().find("GeneralSettings")->get<GS>(), &gs);
}

TEST_F(ProgressStore, StoredProgressIsLoadedAndSavedBackUnchanged) {
    const std::string stars1 = text(levels({3, 2, 0, -1}, -1));
    const std::string stars2 = text(levels({1, 0}, -1));
    const std::string scores1 = text(levels({1500, 2000, 0}, 0));
    // Filled with 1 instead of 0, so that the entries after the first count in the total: 7 + 26 =
    // 33.
    const std::string scores3 = text(levels({7}, 1));
    storeString("FIRST_WORLD_LEVELS", stars1);
    storeString("SECOND_WORLD_LEVELS", stars2);
    storeString("FIRST_WORLD_SCORES", scores1);
    storeString("THIRD_WORLD_SCORES", scores3);
    storeInt("TOTAL_COINS_PREF", 750);
    storeInt("GAME_MUSIC", 0);
    storeInt("GAME_SOUND", 0);
    storeInt("WORLD_PREF", 2);
    storeInt("LEVEL_PREF", 14);

    GS& gs = boot();

    EXPECT_EQ(GS::World1Stars, levels({3, 2, 0, -1}, -1));
    EXPECT_EQ(GS::World2Stars, levels({1, 0}, -1));
    EXPECT_EQ(GS::totalScore, 1500 + 2000 + 7 + 26) << "the plain sum of all 81 scores";
    // World 1 earns 3 + 2 + 0 = 5; its locked levels hold -1 and must not be subtracted.
    EXPECT_EQ(GS::EarnedStarsPerWorld, (std::vector<int>{5, 1, 0}));
    EXPECT_EQ(GS::totalCoins, 750);
    EXPECT_EQ(GS::musicOn, 0);
    EXPECT_EQ(GS::soundOn, 0);
    EXPECT_EQ(GS::worldNumber, 2);
    EXPECT_EQ(GS::levelNumber, 14);
    EXPECT_TRUE(Log::take().size() == 1) << "only the rate flag line; nothing was repaired";

    // Nothing was changed since the load, so both saves have to reproduce the stored texts
    // exactly.
    gs.SaveStarsForWorlds();
    gs.SaveScores();
    EXPECT_EQ(committedString("FIRST_WORLD_LEVELS"), stars1);
    EXPECT_EQ(committedString("SECOND_WORLD_LEVELS"), stars2);
    // Nothing was stored for world 3, so the save writes the default list that the load had put in
    // its place.
    EXPECT_EQ(committedString("THIRD_WORLD_LEVELS"), GS::lockedWorldLevelsDefault);
    EXPECT_EQ(committedString("FIRST_WORLD_SCORES"), scores1);
    EXPECT_EQ(committedString("THIRD_WORLD_SCORES"), scores3);
    EXPECT_TRUE(world.prefs.pending().empty()) << "each save commits";
}

TEST_F(ProgressStore, ADamagedStoredListIsRepairedEntryByEntry) {
    GS& gs = boot();
    // Empties the log of the lines from the start-up, so that each case below counts only its own.
    Log::take();
    struct Case {
        const char* name;
        const char* key;
        std::string stored;
        std::vector<int> expected;
    };
    // 27 good entries and two more, which have to be cut off.
    const std::string tooMany = text(levels({}, 2)) + "#3#3";
    // Three pieces and 24 ones make the right count of 27, so only the piece "x3" is damaged.
    const std::string badPiece = "3#2#x3#" + text(std::vector<int>(24, 1));
    // A bad piece takes the default of its own position and the others keep their values: in world
    // 1 "x#2" gives 0, 2 and then -1, as level 1 starts open. Score pieces are read strictly: "
    // 5", "+6" and 9999999999 all become 0, while -7 and 2147483647 stay.
    const Case cases[] = {
        {.name = "too few entries",
         .key = "FIRST_WORLD_LEVELS",
         .stored = "3#2",
         .expected = levels({3, 2}, -1)},
        {.name = "too many entries",
         .key = "SECOND_WORLD_LEVELS",
         .stored = tooMany,
         .expected = levels({}, 2)},
        {.name = "a piece that is no number",
         .key = "THIRD_WORLD_LEVELS",
         .stored = badPiece,
         .expected = levels({3, 2, -1}, 1)},
        {.name = "an empty text", .key = "FIRST_WORLD_LEVELS", .stored = "", .expected = levels({0}, -1)},
        {.name = "the first level keeps its own default",
         .key = "FIRST_WORLD_LEVELS",
         .stored = "x#2",
         .expected = levels({0, 2}, -1)},
        {.name = "an empty score text",
         .key = "SECOND_WORLD_SCORES",
         .stored = "",
         .expected = levels({}, 0)},
        {.name = "states outside locked to three stars",
         .key = "SECOND_WORLD_LEVELS",
         .stored = "7#-5#-2147483648#3#-1#0#4",
         .expected = levels({-1, -1, -1, 3, -1, 0, -1}, -1)},
        {.name = "empty pieces, blanks, plus signs, out of the int range",
         .key = "FIRST_WORLD_SCORES",
         .stored = "10##20# 5#+6#-7#9999999999#2147483647",
         .expected = levels({10, 0, 20, 0, 0, -7, 0, 2147483647}, 0)},
    };
    // Every case ends by putting the mended text into its field, so the next one again starts with
    // a single damaged list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = c.key;
        // The last branch stands for SECOND_WORLD_SCORES; a case with THIRD_WORLD_SCORES would
        // need a branch of its own, here and for the list below.
        std::string* field = key == "FIRST_WORLD_LEVELS"    ? &gs.World1LevelState
                             : key == "SECOND_WORLD_LEVELS" ? &gs.World2LevelState
                             : key == "THIRD_WORLD_LEVELS"  ? &gs.World3LevelState
                             : key == "FIRST_WORLD_SCORES"  ? &GS::World1ScoresString
                                                            : &GS::World2ScoresString;
        const std::vector<int>& list = key == "FIRST_WORLD_LEVELS"    ? GS::World1Stars
                                       : key == "SECOND_WORLD_LEVELS" ? GS::World2Stars
                                       : key == "THIRD_WORLD_LEVELS"  ? GS::World3Stars
                                       : key == "FIRST_WORLD_SCORES"  ? GS::World1Scores
                                                                      : GS::World2Scores;
        *field = c.stored;
        // Both are run whatever the key, which also shows that the five undamaged lists add no
        // line to the log.
        gs.GetStarsForWorlds();
        gs.GetScores();
        EXPECT_EQ(list, c.expected);
        const auto lines = Log::take();
        ASSERT_EQ(lines.size(), 1u) << "one line for the one damaged list";
        EXPECT_NE(lines[0].find(key), std::string::npos) << lines[0];

        gs.SaveStarsForWorlds();
        gs.SaveScores();
        EXPECT_EQ(committedString(key), text(c.expected)) << "saved back in the normal format";
        *field = text(c.expected);
    }
}

TEST_F(ProgressStore, TheLoadRepairsADamagedStoreAndKeepsTheRest) {
    // Read as 2, -1, 1 and then 24 locked levels, which earns 3 stars.
    storeString("SECOND_WORLD_LEVELS", "2#x#1");
    storeString("FIRST_WORLD_LEVELS", text(levels({3, 3}, 0)));
    boot();
    EXPECT_EQ(GS::World2Stars, levels({2, -1, 1}, -1));
    EXPECT_EQ(GS::World1Stars, levels({3, 3}, 0));
    EXPECT_EQ(GS::EarnedStarsPerWorld, (std::vector<int>{6, 3, 0}));
    EXPECT_TRUE(Log::contains("Damaged progress list under SECOND_WORLD_LEVELS repaired"));
    EXPECT_EQ(committedString("SECOND_WORLD_LEVELS"), "2#x#1") << "the load itself writes nothing";
}

TEST_F(ProgressStore, EarnedStarsCountOnlyOpenLevels) {
    // A plain sum would be 3 + 3 + 0 - 24 = -18, as the other 24 levels are locked.
    storeString("SECOND_WORLD_LEVELS", text(levels({3, 3, 0}, -1)));
    boot();
    EXPECT_EQ(GS::EarnedStarsPerWorld, (std::vector<int>{0, 6, 0}));
}

TEST_F(ProgressStore, ReadsOutsideTheListsAnswerTheDefault) {
    boot();
    // The two ends of world 1 get values that differ from the defaults, so a read that slips to a
    // neighbouring or clamped position is noticed.
    GS::World1Stars[0] = 3;
    GS::World1Scores[26] = 900;
    struct Case {
        const char* name;
        int world, level, state, score;
    };
    // Worlds and levels count from 1, so level 27 is index 26. Outside the lists the answer is
    // that of a locked level without a score: state -1 and score 0.
    const Case cases[] = {
        {.name = "inside", .world = 1, .level = 1, .state = 3, .score = 0},
        {.name = "last level", .world = 1, .level = 27, .state = -1, .score = 900},
        {.name = "level 0", .world = 1, .level = 0, .state = -1, .score = 0},
        {.name = "level 40", .world = 1, .level = 40, .state = -1, .score = 0},
        {.name = "world 0", .world = 0, .level = 1, .state = -1, .score = 0},
        {.name = "world 9", .world = 9, .level = 27, .state = -1, .score = 0},
        {.name = "negative", .world = -1, .level = -1, .state = -1, .score = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GS::levelState(c.world, c.level), c.state);
        EXPECT_EQ(GS::levelScore(c.world, c.level), c.score);
    }
}
