/*
 * Drives a win panel and a running number through small scenes built in JSON, and checks them
 * frame by frame. In the first half a test sets the static GeneralSettings values it needs, loads
 * the scene, calls PlayStarsCoroutine and steps the world to exact frames, where it reads back
 * texts, clips, sounds, particles and buttons. The second half loads a lone counter, starts it
 * with animateNumber and follows its text. One step is 0.02 s, so clip lengths turn into frame
 * counts, and many checks come in pairs: one frame too early, then on the frame itself.
 */
#include "menus/WinPanelScript.hpp"

#include "menus/NumberAnim.hpp"
#include "menus/ResultsFixture.hpp"
#include "platform/Animation.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/ParticleSystem.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace reef;
using namespace reef::test;
using nlohmann::json;

namespace {

// Both lengths are whole multiples of the 0.02 s frame: 0.5 / 0.02 = 25 and 0.3 / 0.02 = 15. The
// tests below write these frame counts out as numbers, so a new length here needs new counts
// there.
constexpr float openLength = 0.5f; // 25 frames
constexpr float starLength = 0.3f; // 15 frames

// The child must keep the name WinStarParticle, because sparkles() finds it by that path.
json star(const std::string& name) {
    return node(name, {{{"type", "Animation"}, {"clip", clip("StarIn")}, {"clips", {clip("StarIn")}}}},
                json::array({node("WinStarParticle", {{{"type", "ParticleSystem"}}})}));
}

// The text starts as "unset", so a number that the count has written can't be mistaken for the
// starting value.
json counter(const std::string& name, const std::string& suffix) {
    return node(name, {{{"type", "Text"}, {"text", "unset"}}, {{"type", "NumberAnim"}, {"text", suffix}}});
}

// The win panel of the level scene with its texts, counters, stars, two buttons that start locked, and the
// sound holder with the three star sounds.
class WinPanel : public ::testing::Test {
protected:
    // The assets must be there before load(), because the scene data refers to the clips and the
    // sound by name.
    void SetUp() override {
        addClip(world, "PanelOpen", openLength);
        addClip(world, "StarIn", starLength);
        addAudio(world, "star", 0.2f);
    }
    void load(const std::string& sceneName = "JSGame") {
        json sound = json::array();
        // The three sources share one sound, so a test tells them apart by node and not by clip.
        for (const char* s : {"Star1", "Star2", "Star3"})
            sound.push_back(node(s, {{{"type", "AudioSource"}, {"clip", {{"audio", "star"}}}}}));
        // Starting locked makes the unlocking visible: a button that is on later was switched on
        // by the panel.
        json locked = {{{"type", "Button"}, {"interactable", false}}};
        // The references are full paths from the scene root, so a renamed child must be renamed in
        // its refTo as well. The world text starts as "keep" to show when the panel has left it
        // alone.
        json panel =
            node("WinnerPanel",
                 {{{"type", "WinPanelScript"},
                   {"worldText", refTo("WinnerPanel/World")},
                   {"levelText", refTo("WinnerPanel/Level")},
                   {"coinsText", refTo("WinnerPanel/Coins")},
                   {"pointsText", refTo("WinnerPanel/Points")},
                   {"star1", refTo("WinnerPanel/Star1")},
                   {"star2", refTo("WinnerPanel/Star2")},
                   {"star3", refTo("WinnerPanel/Star3")},
                   {"openAnimation", clip("PanelOpen")},
                   {"buttons", {refTo("WinnerPanel/Next"), refTo("WinnerPanel/Menu")}}}},
                 {node("World", {{{"type", "Text"}, {"text", "keep"}}}), node("Level", {{{"type", "Text"}}}),
                  counter("Coins", "coins"), counter("Points", "points"), star("Star1"), star("Star2"),
                  star("Star3"), node("Next", locked), node("Menu", locked)});
        world.loadScene(
            sceneName, json::array({node("SoundManager", {{{"type", "SoundManagerScript"}}}, sound), panel}));
    }
    // This and the helpers below look their object up at every call, so they follow the scene
    // loaded last.
    WinPanelScript& panel() { return *world.at("WinnerPanel").get<WinPanelScript>(); }
    std::string text(const std::string& path) { return world.at(path).get<Text>()->text; }
    bool starPlays(int i) {
        return world.at("WinnerPanel/Star" + std::to_string(i)).get<Animation>()->isPlaying();
    }
    bool sparkles(int i) {
        return world.at("WinnerPanel/Star" + std::to_string(i) + "/WinStarParticle")
            .get<ParticleSystem>()
            ->isPlaying();
    }
    bool soundPlays(int i) {
        return world.at("SoundManager/Star" + std::to_string(i)).get<AudioSource>()->isPlaying();
    }
    // Used where both buttons must be free. For the locked state the tests ask anyButtonOn()
    // instead, since a false result here would also allow one button to be freed too early.
    bool buttonsOn() {
        return world.at("WinnerPanel/Next").get<Button>()->interactable &&
               world.at("WinnerPanel/Menu").get<Button>()->interactable;
    }
    bool anyButtonOn() {
        return world.at("WinnerPanel/Next").get<Button>()->interactable ||
               world.at("WinnerPanel/Menu").get<Button>()->interactable;
    }
    NumberAnim& count(const std::string& name) { return *world.at("WinnerPanel/" + name).get<NumberAnim>(); }

    TestWorld world;
};

// The texts are compared right after load(), without a step, so the panel has to write them while
// the scene loads.
TEST_F(WinPanel, TitlesNameTheWorldAndTheTwoDigitLevel) {
    struct Case {
        const char* name;
        int world, level;
        std::string worldText, levelText;
    };
    GeneralSettings::W1Name = "Coral Bay";
    GeneralSettings::W2Name = "Kelp Deep";
    GeneralSettings::W3Name = "Abyss";
    // The padding applies to the digits and not to the sign: 5 gives 05, -5 gives -05 and 27 stays
    // as it is. The lowest int has no positive counterpart of the same type, so formatting code
    // that negates the level as an int would overflow on that case.
    const Case cases[] = {
        {.name = "world 2, level 5",
         .world = 2,
         .level = 5,
         .worldText = "Kingdom of Kelp Deep",
         .levelText = "Level 05"},
        {.name = "world 1, level 27",
         .world = 1,
         .level = 27,
         .worldText = "Kingdom of Coral Bay",
         .levelText = "Level 27"},
        {.name = "world 3, level 10",
         .world = 3,
         .level = 10,
         .worldText = "Kingdom of Abyss",
         .levelText = "Level 10"},
        {.name = "world 9 leaves the world text",
         .world = 9,
         .level = 7,
         .worldText = "keep",
         .levelText = "Level 07"},
        {.name = "world 0 leaves the world text",
         .world = 0,
         .level = 0,
         .worldText = "keep",
         .levelText = "Level 00"},
        {.name = "a stored level below zero",
         .world = 1,
         .level = -5,
         .worldText = "Kingdom of Coral Bay",
         .levelText = "Level -05"},
        {.name = "the lowest stored level",
         .world = 1,
         .level = std::numeric_limits<int>::min(),
         .worldText = "Kingdom of Coral Bay",
         .levelText = "Level -2147483648"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both numbers must be set before load(), because nothing after it makes the panel write
        // its titles again.
        GeneralSettings::worldNumber = c.world;
        GeneralSettings::levelNumber = c.level;
        load("JSGame" + std::to_string(n++));
        EXPECT_EQ(text("WinnerPanel/World"), c.worldText);
        EXPECT_EQ(text("WinnerPanel/Level"), c.levelText);
    }
}

TEST_F(WinPanel, NoStarsStartsTheCountsAndFreesTheButtonsAfterTheOpeningClip) {
    GeneralSettings::currentPoints = 340;
    GeneralSettings::currentGold = 30;
    load();
    world.step();
    panel().PlayStarsCoroutine(0);
    // 24 frames are 0.48 s, one frame short of the opening clip, so neither the counts nor the
    // buttons may have moved yet.
    world.step(24);
    EXPECT_FALSE(count("Points").start) << "the counts wait for the opening clip";
    EXPECT_FALSE(anyButtonOn());
    world.step();
    EXPECT_TRUE(count("Points").start);
    EXPECT_EQ(count("Points").endNumber, 340);
    EXPECT_TRUE(count("Coins").start);
    EXPECT_EQ(count("Coins").endNumber, 30);
    EXPECT_TRUE(buttonsOn()) << "with no star the buttons are free in the same step";
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(starPlays(i)) << i;
        EXPECT_FALSE(soundPlays(i)) << i;
        EXPECT_FALSE(sparkles(i)) << i;
    }
}

// Counted from the call, star 1 starts at frame 25, sparkles at 25 + 15 = 40 together with the
// start of star 2, and star 2 sparkles at 55, which also frees the buttons.
TEST_F(WinPanel, TwoStarsPlayOneAfterTheOtherEachSparklingAsItsClipEnds) {
    load();
    world.step();
    panel().PlayStarsCoroutine(2);
    world.step(25);
    EXPECT_TRUE(starPlays(1));
    EXPECT_TRUE(soundPlays(1));
    EXPECT_FALSE(sparkles(1));
    EXPECT_FALSE(starPlays(2));

    // This brings the total to 39 frames, the last one before the first sparkle.
    world.step(14);
    EXPECT_FALSE(sparkles(1)) << "one frame before star 1's clip has run out";
    world.step();
    EXPECT_TRUE(sparkles(1));
    EXPECT_TRUE(starPlays(2)) << "star 2 starts in the step of star 1's sparkle";
    EXPECT_TRUE(soundPlays(2));
    EXPECT_FALSE(anyButtonOn());

    // Frame 54: star 2 is still running, and the buttons have to wait for the last star of the
    // call, not for the first.
    world.step(14);
    EXPECT_FALSE(sparkles(2));
    EXPECT_FALSE(anyButtonOn());
    world.step();
    EXPECT_TRUE(sparkles(2));
    EXPECT_TRUE(buttonsOn());
    // The third star was not asked for, so its clip, sound and particles must all stay still even
    // after the sequence has ended.
    EXPECT_FALSE(starPlays(3));
    EXPECT_FALSE(soundPlays(3));
    EXPECT_FALSE(sparkles(3));
}

TEST_F(WinPanel, ThreeStarsEndWithTheThirdSparkle) {
    load();
    world.step();
    panel().PlayStarsCoroutine(3);
    // The opening clip and two star clips take 55 frames, which is when the third star starts; its
    // own 15 frames bring the end to frame 70.
    world.step(25 + 15 + 15);
    EXPECT_TRUE(starPlays(3));
    EXPECT_TRUE(soundPlays(3));
    EXPECT_FALSE(anyButtonOn());
    world.step(15);
    EXPECT_TRUE(sparkles(3));
    EXPECT_TRUE(buttonsOn());
}

TEST_F(WinPanel, StarSoundsStayQuietWithSoundOff) {
    load();
    // The setting changes after the scene is loaded, so the panel must consult it later than that.
    // The star's clip still plays; only its sound is held back.
    GeneralSettings::soundOn = 0;
    world.step();
    panel().PlayStarsCoroutine(1);
    world.step(25);
    EXPECT_TRUE(starPlays(1));
    EXPECT_FALSE(soundPlays(1));
}

// A counter alone: its text and the count, stepped one fixed step (0.02 s) per frame.
class Counting : public ::testing::Test {
protected:
    // The speed scales the count and shown is the number displayed before any count has begun.
    void load(float speed = 1, float shown = 0) {
        world.loadScene(
            "JSGame",
            json::array({node(
                "Points",
                {{{"type", "Text"}, {"text", "unset"}},
                 {{"type", "NumberAnim"}, {"text", "points"}, {"speed", speed}, {"currNumber", shown}}})}));
        // Fixed steps reach a behaviour from its first frame on.
        world.step();
    }
    NumberAnim& count() { return *world.at("Points").get<NumberAnim>(); }
    std::string shown() { return world.at("Points").get<Text>()->text; }
    TestWorld world;
};

// No count is started here, so the text comes from the first step inside load().
TEST_F(Counting, ShowsTheStartingNumberInTheGeneralFormat) {
    load();
    EXPECT_EQ(shown(), "0 points");
    load(1, 12.5f);
    EXPECT_EQ(shown(), "12.5 points") << "before a count the number is not rounded";
}

TEST_F(Counting, ACountToZeroShowsZeroAtTheFirstStepAndStops) {
    load();
    count().animateNumber(0);
    world.step();
    EXPECT_EQ(shown(), "0 points");
    EXPECT_FALSE(count().start);
    // A new suffix gives a stopped counter something different to write; the unchanged text proves
    // that it wrote nothing.
    count().text = "changed";
    world.step();
    EXPECT_EQ(shown(), "0 points") << "a stopped count writes nothing";
}

// A step adds end * speed * 0.02. For 340 at speed 1 that is 6.8, so 25 steps show 170; at speed 2
// it is 13.6 and 25 steps already show 340.
TEST_F(Counting, CountsLinearlyAndEndsOnTheExactNumber) {
    struct Case {
        const char* name;
        float speed;
        int end;
        int halfwaySteps;
        std::string halfway;
    };
    const Case cases[] = {
        {.name = "speed 1", .speed = 1, .end = 340, .halfwaySteps = 25, .halfway = "170 points"},
        {.name = "speed 2", .speed = 2, .end = 340, .halfwaySteps = 25, .halfway = "340 points"},
        {.name = "rounded",
         .speed = 1,
         .end = 7,
         .halfwaySteps = 5,
         .halfway = "1 points"}, // 0.7 rounds to 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.speed);
        count().animateNumber(c.end);
        world.step(c.halfwaySteps);
        EXPECT_EQ(shown(), c.halfway);
        int steps = c.halfwaySteps;
        // The limit of 1000 steps keeps a count that never stops from hanging the test; the checks
        // below would then report it.
        while (count().start && steps < 1000) {
            world.step();
            ++steps;
        }
        EXPECT_EQ(shown(), std::to_string(c.end) + " points");
        EXPECT_EQ(count().currNumber, static_cast<float>(c.end));
        // Speed 1 gives 50 + 1 = 51 steps and speed 2 gives 25 + 1 = 26. One step of tolerance
        // allows for rounding in the added floats.
        const int expected = static_cast<int>(50 / c.speed) + 1;
        EXPECT_NEAR(steps, expected, 1) << "about 1 / speed seconds, then one step to settle";
    }
}

TEST_F(Counting, ANewCountStartsAgainFromZero) {
    load();
    count().animateNumber(100);
    // 60 steps are more than the 51 or so that a count at speed 1 needs, so the first count is
    // over.
    world.step(60);
    ASSERT_EQ(shown(), "100 points");
    count().animateNumber(50);
    world.step();
    // The first step of a count to 50 adds 50 * 0.02 = 1. A count that went on from the old 100
    // could not show this.
    EXPECT_EQ(shown(), "1 points");
}

} // namespace
