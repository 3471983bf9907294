/*
 * Checks the rules that change progress: winning a level, completing a world, scoring, unlocking,
 * resetting and choosing a level by hand. Most tests call boot() for a holder with default lists,
 * overwrite the static lists directly and then call one method, comparing the lists, the derived
 * star counts and the committed text. Level and world numbers count from 1 in these calls, while
 * list positions and the index for the first-level methods count from 0. The derived values, such
 * as hasOneStarOnAll, are only as fresh as their last recomputation, so a test that fills a list
 * by hand must also decide what they say.
 */
#include "ProgressFixture.hpp"
#include "progress/SceneNames.hpp"

#include "platform/InputField.hpp"
#include "platform/Log.hpp"

#include <limits>

using namespace reef;
using namespace reef::test;
using GS = GeneralSettings;

using Scoring = ProgressTest;

TEST_F(Scoring, AWonLevelKeepsTheBestStateAndOpensTheNextLevel) {
    struct Case {
        const char* name;
        int level;
        int before;     ///< State of the level before the win.
        int nextBefore; ///< State of the next level before the win.
        int stars;
        int after;
        int nextAfter;
    };
    const Case cases[] = {
        {.name = "first win opens the next level",
         .level = 5,
         .before = 0,
         .nextBefore = -1,
         .stars = 2,
         .after = 2,
         .nextAfter = 0},
        {.name = "a worse replay keeps the state",
         .level = 5,
         .before = 3,
         .nextBefore = 0,
         .stars = 1,
         .after = 3,
         .nextAfter = 0},
        {.name = "an equal replay keeps the state",
         .level = 5,
         .before = 2,
         .nextBefore = 1,
         .stars = 2,
         .after = 2,
         .nextAfter = 1},
        {.name = "a better replay raises it",
         .level = 5,
         .before = 1,
         .nextBefore = 2,
         .stars = 3,
         .after = 3,
         .nextAfter = 2},
        {.name = "a win with no star left still opens the next level",
         .level = 8,
         .before = 0,
         .nextBefore = -1,
         .stars = 0,
         .after = 0,
         .nextAfter = 0},
    };
    GS& gs = boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GS::World1Stars = levels({}, -1);
        // Level 5 is index 4, so the index equal to the level number is the next level.
        GS::World1Stars[static_cast<std::size_t>(c.level - 1)] = c.before;
        GS::World1Stars[static_cast<std::size_t>(c.level)] = c.nextBefore;
        gs.UpdateLevelState(1, c.level, c.stars);
        EXPECT_EQ(GS::World1Stars[static_cast<std::size_t>(c.level - 1)], c.after);
        EXPECT_EQ(GS::World1Stars[static_cast<std::size_t>(c.level)], c.nextAfter);
        EXPECT_EQ(committedString("FIRST_WORLD_LEVELS"), text(GS::World1Stars)) << "stored and committed";
        EXPECT_EQ(gs.World1LevelState, text(GS::World1Stars));
        // A locked level is -1 and counts as no stars. All other levels are locked here, so the
        // better replay gives 3 + 2 = 5.
        EXPECT_EQ(GS::EarnedStarsPerWorld[0], std::max(c.after, 0) + std::max(c.nextAfter, 0));
    }
}

TEST_F(Scoring, TheLastLevelOfAWorldOpensNothing) {
    GS& gs = boot();
    for (int w = 1; w <= 3; ++w) {
        SCOPED_TRACE(w);
        GS::World1Stars = levels({}, -1);
        GS::World2Stars = levels({}, -1);
        GS::World3Stars = levels({}, -1);
        *GS::starsOf(w) = levels({}, 2);
        // Only level 27 is still without stars, so winning it is the last step of the world.
        GS::starsOf(w)->back() = 0;
        GS::hasOneStarOnAll = {1, 1, 1}; // even a world counted complete opens nothing from its last level
        // The next level would be index 27, one past the end of the list.
        gs.UpdateLevelState(w, 27, 2);
        EXPECT_EQ(GS::starsOf(w)->back(), 2);
        EXPECT_EQ(GS::starsOf(w)->front(), 2);
        // The first level of the following world must not open either.
        for (int other = 1; other <= 3; ++other)
            if (other != w) {
                EXPECT_EQ(*GS::starsOf(other), levels({}, -1)) << "world " << other;
            }
    }
}

TEST_F(Scoring, ACompletedWorldTwoOpensWorldThreeOnAReplay) {
    struct Case {
        const char* name;
        int world;
        int nextState;   ///< State of the level after the replayed one.
        // UpdateLevelState decides by the flag as it stood before the call. With false the list
        // already shows 2 stars everywhere, but world 3 stays locked.
        bool recomputed; ///< Completion recomputed since the lists were filled.
        int world3First; ///< Expected first level of world 3.
    };
    const Case cases[] = {
        {.name = "world 2 completed, next level open",
         .world = 2,
         .nextState = 2,
         .recomputed = true,
         .world3First = 0},
        {.name = "completion not yet recomputed",
         .world = 2,
         .nextState = 2,
         .recomputed = false,
         .world3First = -1},
        {.name = "next level was locked: it opens instead",
         .world = 2,
         .nextState = -1,
         .recomputed = true,
         .world3First = -1},
        {.name = "the rule is world 2's alone",
         .world = 1,
         .nextState = 2,
         .recomputed = true,
         .world3First = -1},
    };
    GS& gs = boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // World 3 is locked again for each case, since an earlier case may have opened its first
        // level.
        GS::World3Stars = levels({}, -1);
        GS::World2Stars = levels({}, 2);
        *GS::starsOf(c.world) = levels({}, 2);
        (*GS::starsOf(c.world))[5] = c.nextState;
        GS::hasOneStarOnAll = {0, 0, 0};
        if (c.recomputed) {
            // What the completion says when every level of the world has 2 stars.
            GS::hasOneStarOnAll[static_cast<std::size_t>(c.world - 1)] = 1;
            // World 2 counts as complete even in the world 1 case, which shows that the replayed
            // level itself must belong to world 2.
            GS::hasOneStarOnAll[1] = 1;
        }
        gs.UpdateLevelState(c.world, 5, 3);
        EXPECT_EQ(GS::World3Stars[0], c.world3First);
        if (c.nextState == -1) {
            EXPECT_EQ((*GS::starsOf(c.world))[5], 0);
        }
    }
}

TEST_F(Scoring, AWorldIsCompletedWithEveryLevelStarredAnd54Stars) {
    struct Case {
        const char* name;
        std::vector<int> list;
        bool completed;
    };
    // 26 levels at 3 stars make 78, well over 54, so this list and the next fail only because of
    // their one level without stars.
    std::vector<int> almost = levels({}, 3);
    almost[13] = 0;
    std::vector<int> oneLocked = levels({}, 3);
    oneLocked[26] = -1;
    // 54 is 27 levels at 2 stars. The mixed list reaches it with 13 * 3 + 13 * 1 and a last 2 from
    // the fill; the one after it has 13 * 3 + 14 * 1 = 53.
    const Case cases[] = {
        {"27 levels at 2 stars", levels({}, 2), true},
        {"26 at 3 stars and one at 0", almost, false},
        {"26 at 3 stars and one locked", oneLocked, false},
        {"27 levels at 1 star", levels({}, 1), false},
        {"exactly 54, mixed",
         levels({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 2), true},
        {"53 stars",
         levels({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 2), false},
    };
    GS& gs = boot();
    for (int w = 1; w <= 3; ++w)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in world " + std::to_string(w));
            GS::World1Stars = levels({}, -1);
            GS::World2Stars = levels({}, -1);
            GS::World3Stars = levels({}, -1);
            *GS::starsOf(w) = c.list;
            gs.CalculateEarnedStars();
            // The other two worlds are fully locked, so a flag set in the wrong place shows up.
            std::vector<int> expected{0, 0, 0};
            expected[static_cast<std::size_t>(w - 1)] = c.completed ? 1 : 0;
            EXPECT_EQ(GS::hasOneStarOnAll, expected);
        }
}

TEST_F(Scoring, FirstLevelsTakeAZeroBasedWorldIndex) {
    GS& gs = boot();
    EXPECT_TRUE(gs.FirstLevelUnlocked(0));
    EXPECT_FALSE(gs.FirstLevelUnlocked(1));
    EXPECT_FALSE(gs.FirstLevelUnlocked(2));
    EXPECT_FALSE(gs.FirstLevelUnlocked(3));
    EXPECT_FALSE(gs.FirstLevelUnlocked(-1));
    // Adding 1 to turn this index into a world number would overflow an int.
    EXPECT_FALSE(gs.FirstLevelUnlocked(std::numeric_limits<int>::max()));

    // None of these changes a list: 0 means world 1, whose first level is open already, and the
    // others lie outside the three worlds.
    for (int index : {0, 3, -1, 99}) {
        SCOPED_TRACE(index);
        // With the key gone from the store, finding it again afterwards proves that the call
        // saved.
        world.prefs.deleteKey("FIRST_WORLD_LEVELS");
        world.prefs.save();
        gs.UnlockFirstLevel(index);
        EXPECT_EQ(GS::World1Stars, levels({0}, -1));
        EXPECT_EQ(GS::World2Stars, levels({}, -1));
        EXPECT_EQ(GS::World3Stars, levels({}, -1));
        EXPECT_EQ(committedString("FIRST_WORLD_LEVELS"), GS::firstWorldLevelsDefault) << "still saves";
    }

    gs.UnlockFirstLevel(1);
    EXPECT_EQ(GS::World2Stars, levels({0}, -1));
    EXPECT_TRUE(gs.FirstLevelUnlocked(1));
    EXPECT_EQ(committedString("SECOND_WORLD_LEVELS"), text(levels({0}, -1)));
    gs.UnlockFirstLevel(2);
    EXPECT_TRUE(gs.FirstLevelUnlocked(2));
    EXPECT_EQ(GS::World3Stars, levels({0}, -1));
}

TEST_F(Scoring, PointsKeepTheBestScoreOfTheSelectedLevel) {
    // World 2 and level 4 select World2Scores[3]; the selection is read by the load, so it is
    // stored before boot().
    storeInt("WORLD_PREF", 2);
    storeInt("LEVEL_PREF", 4);
    GS& gs = boot();

    // A second is worth 500 points, so 10 seconds give 5000.
    gs.CalculatePoints(10);
    EXPECT_EQ(GS::currentPoints, 5000);
    EXPECT_EQ(GS::World2Scores[3], 5000);
    EXPECT_EQ(GS::totalScore, 5000);

    // Set behind the holder's back: the total becomes 5000 + 70 only if it is summed anew from the
    // lists, even when the new result is no record.
    GS::World1Scores[0] = 70; // a change the next recomputation must pick up
    gs.CalculatePoints(3);
    EXPECT_EQ(GS::currentPoints, 1500);
    EXPECT_EQ(GS::World2Scores[3], 5000) << "a lower result keeps the earlier score";
    EXPECT_EQ(GS::totalScore, 5070) << "recomputed either way";
    EXPECT_EQ(committedString("SECOND_WORLD_SCORES"), text(levels({0, 0, 0, 5000}, 0)));
    EXPECT_EQ(committedString("FIRST_WORLD_SCORES"), text(levels({70}, 0)));
}

TEST_F(Scoring, PointsAreWholeSinglePrecisionProducts) {
    struct Case {
        const char* name;
        float seconds;
        int points;
    };
    // 2.5039 * 500 is about 1251.95 and is floored to 1251. 0.01f lies slightly below 0.01, so in
    // double the product would be 4.9999999 and floor to 4, while in float it rounds to 5. A
    // product beyond the int range is held at its maximum.
    const Case cases[] = {
        {"one second", 1.0f, 500},
        {"fractions are floored", 2.5039f, 1251},
        {"the product is taken in single precision", 0.01f, 5},
        {"far beyond the int range", 1e30f, 2147483647},
    };
    GS& gs = boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gs.CalculatePoints(c.seconds);
        EXPECT_EQ(GS::currentPoints, c.points);
    }
}

TEST_F(Scoring, ASelectionOutsideTheListsChangesNoEntry) {
    struct Case {
        const char* name;
        int worldPref, levelPref;
        int world3Level1; ///< Expected World3Scores[0] after a 2-second win.
    };
    // For points, a world other than 1 and 2 falls to world 3, but a level outside 1 to 27 is not
    // moved to another one. The points are still computed, as 2 * 500.
    const Case cases[] = {
        {.name = "level 0", .worldPref = 1, .levelPref = 0, .world3Level1 = 0},
        {.name = "level 40", .worldPref = 1, .levelPref = 40, .world3Level1 = 0},
        {.name = "world 9 counts as world 3", .worldPref = 9, .levelPref = 1, .world3Level1 = 1000},
        {.name = "world 0 counts as world 3", .worldPref = 0, .levelPref = 1, .world3Level1 = 1000},
        {.name = "world 9 and level 40", .worldPref = 9, .levelPref = 40, .world3Level1 = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeInt("WORLD_PREF", c.worldPref);
        storeInt("LEVEL_PREF", c.levelPref);
        // Puts world 3 back to zeros, as the world 9 and world 0 cases each store 1000 there and
        // would spoil the cases after them.
        storeString("THIRD_WORLD_SCORES", GS::scoresDefault.data());
        GS& gs = boot();
        gs.CalculatePoints(2);
        EXPECT_EQ(GS::currentPoints, 1000);
        EXPECT_EQ(GS::World1Scores, levels({}, 0));
        EXPECT_EQ(GS::World2Scores, levels({}, 0));
        EXPECT_EQ(GS::World3Scores, levels({c.world3Level1}, 0));
        EXPECT_EQ(committedString("THIRD_WORLD_SCORES"), text(GS::World3Scores));
        // The holder outlives scene switches, so it is destroyed before the next round boots
        // another.
        world.engine().destroy(&world.at("GeneralSettings"));
        world.step();
    }

    GS& gs = boot();
    // Here a world outside 1 to 3 is not taken for world 3, as it is for points: nothing changes
    // at all. Level 28 is the first one past the end.
    for (auto [w, l] : {std::pair{1, 0}, {1, 28}, {1, 40}, {0, 1}, {4, 1}, {9, 5}, {-1, -1}}) {
        SCOPED_TRACE("level state for world " + std::to_string(w) + " level " + std::to_string(l));
        gs.UpdateLevelState(w, l, 3);
        EXPECT_EQ(GS::World1Stars, levels({0}, -1));
        EXPECT_EQ(GS::World2Stars, levels({}, -1));
        EXPECT_EQ(GS::World3Stars, levels({}, -1));
        EXPECT_EQ(committedString("FIRST_WORLD_LEVELS"), GS::firstWorldLevelsDefault) << "still stored";
    }
}

TEST_F(Scoring, ListsOfTheWrongLengthAreNeverIndexedPastTheirEnd) {
    // The driver and other behaviours can replace a list wholesale.
    GS& gs = boot();
    GS::World1Stars = {1, 2};
    GS::World2Stars = {};
    GS::hasOneStarOnAll = {1};
    GS::EarnedStarsPerWorld = {};
    // Level 2 is the last entry of the short list and goes from 2 to 3. Level 5 and everything in
    // the empty world 2 have no entry and are passed over, so world 1 ends with 1 + 3 = 4 stars.
    gs.UpdateLevelState(1, 2, 3);
    gs.UpdateLevelState(1, 5, 3);
    gs.UpdateLevelState(2, 1, 3);
    gs.UnlockFirstLevel(1);
    EXPECT_FALSE(gs.FirstLevelUnlocked(1));
    EXPECT_EQ(GS::World1Stars, (std::vector<int>{1, 3}));
    // The derived lists are brought back to one entry per world, however short they were.
    EXPECT_EQ(GS::hasOneStarOnAll.size(), 3u);
    EXPECT_EQ(GS::EarnedStarsPerWorld, (std::vector<int>{4, 0, 0}));
}

TEST_F(Scoring, ResetWipesStarsAndScoresButKeepsCoinsSwitchesAndSelection) {
    storeString("FIRST_WORLD_LEVELS", text(levels({}, 3)));
    storeString("SECOND_WORLD_LEVELS", text(levels({2, 0}, -1)));
    storeString("THIRD_WORLD_SCORES", text(levels({900}, 0)));
    storeInt("TOTAL_COINS_PREF", 1234);
    storeInt("GAME_SOUND", 0);
    storeInt("WORLD_PREF", 2);
    storeInt("LEVEL_PREF", 3);
    GS& gs = boot();
    world.step();
    // Differs from the stored 1234, so the checks below can tell that the reset neither reloads
    // the coins nor stores them.
    GS::totalCoins = 1200; // a hint bought since the last store of the coins
    GS::RatedApp = 1;
    // Guards the test itself: the flag has to be set before the reset, or its 0 afterwards would
    // prove nothing.
    ASSERT_EQ(GS::hasOneStarOnAll[0], 1);

    gs.ResetProgress();

    EXPECT_EQ(GS::World1Stars, levels({0}, -1));
    EXPECT_EQ(GS::World2Stars, levels({}, -1));
    EXPECT_EQ(GS::World3Scores, levels({}, 0));
    EXPECT_EQ(GS::totalScore, 0);
    EXPECT_EQ(GS::EarnedStarsPerWorld, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(GS::hasOneStarOnAll, (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(GS::restart);
    EXPECT_EQ(gs.World1LevelState, GS::firstWorldLevelsDefault);
    EXPECT_EQ(GS::World3ScoresString, GS::scoresDefault);
    for (const char* key : {"FIRST_WORLD_LEVELS", "SECOND_WORLD_LEVELS", "THIRD_WORLD_LEVELS",
                            "FIRST_WORLD_SCORES", "SECOND_WORLD_SCORES", "THIRD_WORLD_SCORES"})
        EXPECT_EQ(committedString(key), "<absent>") << key << " deleted and committed";
    EXPECT_EQ(GS::totalCoins, 1200);
    EXPECT_EQ(committedInt("TOTAL_COINS_PREF"), 1234);
    EXPECT_EQ(GS::soundOn, 0);
    EXPECT_EQ(GS::worldNumber, 2);
    EXPECT_EQ(GS::levelNumber, 3);
    EXPECT_EQ(GS::RatedApp, 1);

    world.engine().loadSceneNow("Startup"); // somewhere else, to see the reset lead back
    world.step();
    gs.ResetProgress();
    world.step();
    EXPECT_EQ(world.engine().activeSceneName(), SceneNames::mainMenu);
}

TEST_F(Scoring, TheLevelPickerReturnOpensTheMenuOnThatWorld) {
    GS& gs = boot();
    world.step();
    world.addScene("JSGame", nlohmann::json::array(), 2);
    // Leaves the menu first, so that arriving there again shows the switch.
    world.engine().loadSceneNow("JSGame");
    gs.ShowLevelPickerForWorld(3);
    EXPECT_EQ(GS::loadLevelPicker, 3);
    world.step();
    EXPECT_EQ(world.engine().activeSceneName(), SceneNames::mainMenu);
}

TEST_F(Scoring, TheManualSelectorReadsTypedNumbers) {
    GS& gs = boot();
    world.step();
    world.engine().loadSceneNow("JSMainMenu");
    SceneObject* field = world.engine().createObject("WorldField");
    InputField& input = field->add<InputField>();
    struct Case {
        const char* typed;
        int value;
    };
    // Typed text is read more kindly than a stored list: blanks around a number and one plus sign
    // are accepted. What is not a whole number, or does not fit an int, gives 1. There is no range
    // check, so -5 and 40 are taken as they are.
    const Case cases[] = {{"2", 2},   {"27", 27}, {" 7 ", 7}, {"+3", 3},          {"-5", -5}, {"40", 40},
                          {"abc", 1}, {"", 1},    {"2x", 1},  {"99999999999", 1}, {"+-3", 1}, {"+", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        input.text = c.typed;
        // No case expects 0, so a selection left unchanged is noticed, and so is setWorld touching
        // the level.
        GS::worldNumber = 0;
        GS::levelNumber = 0;
        gs.setWorld(field);
        EXPECT_EQ(GS::worldNumber, c.value);
        EXPECT_EQ(GS::levelNumber, 0);
        gs.setLevel(field);
        EXPECT_EQ(GS::levelNumber, c.value);
    }

    GS::worldNumber = 2;
    Log::take();
    gs.setWorld(nullptr);
    EXPECT_EQ(GS::worldNumber, 2) << "no field, no change";
    EXPECT_TRUE(Log::contains("setWorld: no text-entry field given"));
}

TEST_F(Scoring, HugeStoredValuesCannotOverflowTheTotals) {
    // 54 such scores add up to 115964116938, far beyond an int, so the total has to stop at the
    // maximum instead of wrapping.
    const std::string huge = text(levels({}, 2147483647));
    storeString("FIRST_WORLD_SCORES", huge);
    storeString("SECOND_WORLD_SCORES", huge);
    // The same text as a star list is damaged in every entry, so level 1 falls back to 0 and the
    // rest to -1, which earns no stars.
    storeString("FIRST_WORLD_LEVELS", huge);
    boot();
    EXPECT_EQ(GS::totalScore, 2147483647);
    EXPECT_EQ(GS::EarnedStarsPerWorld[0], 0)
        << "states above three stars are damage, repaired to the defaults";
    EXPECT_EQ(GS::hasOneStarOnAll[0], 0);
}
