/*
 * Drives the level controller through its parameter tables, board set-up, clock, stars and hints,
 * and compares what it leaves in its fields and in the scene. The plain tests call LevelCreator
 * and the number helpers on a bare controller; the others build a small scene through
 * LevelFixture, or a local LevelRig where one test needs several fresh scenes. There startLevel
 * lays out the board while the task window holds the clock, skipTask gets past that window, and
 * frame steps, presses or direct calls then move the level on. The wiggle flag, the coins, the
 * last target and the log are static, so they are shared between controllers.
 */
#include "LevelFixture.hpp"

#include "objects/HOGShakeTarget.hpp"
#include "platform/Camera.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Rigidbody2D.hpp"
#include "platform/SpriteRenderer.hpp"
#include "sound/SoundManagerScript.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace reef::test {
namespace {

// --- level parameters ---

HOGGameController tables() {
    // Each row of these tables belongs to one world. Levels go in tiers of three, and the three
    // columns of the count and time rows are taken in turn by tier, so tier 3 is back at the first
    // column.
    HOGGameController c;
    c.LEVELS_PER_WORLD = {27, 27, 27};
    // The first number is the pitch at tier 0, and each further tier takes OBJECT_SCALING_FACTOR
    // off it.
    c.OBJECT_SIZES = {{1.5f, 9}, {1.2f, 9}, {1.0f, 9}};
    c.OBJECT_SCALING_FACTOR = 0.1f;
    c.NUMBER_OF_OBJECTS = {{3, 4, 5}, {6, 7, 8}, {9, 10, 11}};
    c.TIMES = {{30, 40, 50}, {60, 70, 80}, {90, 100, 110}};
    // The first flag of a row decides the wiggle up to level 18, the second from level 19 on.
    c.MOVEMENTS = {{0, 1}, {1, 0}, {0, 0}};
    return c;
}

// Checks the clamping of world and level together with the values derived from them, since a
// clamped level must also pick its tier by the clamped number.
TEST(LevelCreator, DerivesScaleCountTimeAndWiggleFromWorldAndLevel) {
    struct Case {
        const char* name;
        int world, level;
        int selectedWorld, selectedLevel;
        float gap, count, time;
        bool wiggle;
    };
    // Level 40 of world 1 shows the whole derivation: it is held at 27, its tier is (27 - 1) / 3 =
    // 8, the pitch is 1.5 - 8 * 0.1 = 0.7, and column 8 % 3 = 2 gives 5 copies and 50 seconds.
    // Level 27 is past 18, so the second flag of {0, 1} turns the wiggle on.
    const Case cases[] = {
        {.name = "first level",
         .world = 1,
         .level = 1,
         .selectedWorld = 1,
         .selectedLevel = 1,
         .gap = 1.5f,
         .count = 3,
         .time = 30,
         .wiggle = false},
        {.name = "world 0 uses world 1",
         .world = 0,
         .level = 5,
         .selectedWorld = 1,
         .selectedLevel = 5,
         .gap = 1.4f,
         .count = 4,
         .time = 40,
         .wiggle = false},
        {.name = "negative world uses world 1",
         .world = -3,
         .level = 5,
         .selectedWorld = 1,
         .selectedLevel = 5,
         .gap = 1.4f,
         .count = 4,
         .time = 40,
         .wiggle = false},
        {.name = "world above the table uses the last",
         .world = 9,
         .level = 5,
         .selectedWorld = 3,
         .selectedLevel = 5,
         .gap = 0.9f,
         .count = 10,
         .time = 100,
         .wiggle = false},
        {.name = "level above the world plays its last",
         .world = 1,
         .level = 40,
         .selectedWorld = 1,
         .selectedLevel = 27,
         .gap = 0.7f,
         .count = 5,
         .time = 50,
         .wiggle = true},
        {.name = "negative level plays level 1 at tier 0",
         .world = 1,
         .level = -2,
         .selectedWorld = 1,
         .selectedLevel = 1,
         .gap = 1.5f,
         .count = 3,
         .time = 30,
         .wiggle = false},
        {.name = "level 0 stays 0 at tier 0",
         .world = 1,
         .level = 0,
         .selectedWorld = 1,
         .selectedLevel = 0,
         .gap = 1.5f,
         .count = 3,
         .time = 30,
         .wiggle = false},
        {.name = "level 3 is tier 0",
         .world = 1,
         .level = 3,
         .selectedWorld = 1,
         .selectedLevel = 3,
         .gap = 1.5f,
         .count = 3,
         .time = 30,
         .wiggle = false},
        {.name = "level 4 is tier 1, column y, one step smaller",
         .world = 1,
         .level = 4,
         .selectedWorld = 1,
         .selectedLevel = 4,
         .gap = 1.4f,
         .count = 4,
         .time = 40,
         .wiggle = false},
        {.name = "level 9 is tier 2, column z",
         .world = 1,
         .level = 9,
         .selectedWorld = 1,
         .selectedLevel = 9,
         .gap = 1.3f,
         .count = 5,
         .time = 50,
         .wiggle = false},
        {.name = "level 10 is tier 3, column x again",
         .world = 1,
         .level = 10,
         .selectedWorld = 1,
         .selectedLevel = 10,
         .gap = 1.2f,
         .count = 3,
         .time = 30,
         .wiggle = false},
        {.name = "level 18 still wiggles by x",
         .world = 1,
         .level = 18,
         .selectedWorld = 1,
         .selectedLevel = 18,
         .gap = 1.0f,
         .count = 5,
         .time = 50,
         .wiggle = false},
        {.name = "level 19 wiggles by y",
         .world = 1,
         .level = 19,
         .selectedWorld = 1,
         .selectedLevel = 19,
         .gap = 0.9f,
         .count = 3,
         .time = 30,
         .wiggle = true},
        {.name = "world 2 level 18 wiggles by x",
         .world = 2,
         .level = 18,
         .selectedWorld = 2,
         .selectedLevel = 18,
         .gap = 0.7f,
         .count = 8,
         .time = 80,
         .wiggle = true},
        {.name = "world 2 level 19 stops wiggling by y",
         .world = 2,
         .level = 19,
         .selectedWorld = 2,
         .selectedLevel = 19,
         .gap = 0.6f,
         .count = 6,
         .time = 60,
         .wiggle = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HOGGameController gc = tables();
        // The flag starts at the opposite of the expected value, so a case passes only if
        // LevelCreator writes it.
        HOGGameController::objectWiggle = !c.wiggle;
        gc.LevelCreator(c.world, c.level);
        EXPECT_EQ(gc.selectedWorld, c.selectedWorld);
        EXPECT_EQ(gc.selectedLevel, c.selectedLevel);
        EXPECT_NEAR(gc.objectGap, c.gap, 1e-5f);
        // Both ends of the range get the same number, so the tables leave no spread in the count.
        EXPECT_EQ(gc.hiddenObjectsRange.x, c.count);
        EXPECT_EQ(gc.hiddenObjectsRange.y, c.count);
        EXPECT_EQ(gc.totalTime, c.time);
        EXPECT_EQ(gc.timeLeft, c.time);
        EXPECT_EQ(HOGGameController::objectWiggle, c.wiggle);
    }
    // The wiggle flag is static and would otherwise carry the last case into later tests.
    HOGGameController::resetStatics();
}

// A level is held to the length of its own world, so 28 of 30 is kept as it is. The tier does not
// follow: plain division would give tier 9 and a pitch of 0.6, but past 27 the pitch and the time
// are those of tier 0.
TEST(LevelCreator, LevelsBeyondTwentySevenInALongerWorldUseTierZero) {
    HOGGameController gc = tables();
    gc.LEVELS_PER_WORLD = {30, 27, 27};
    gc.LevelCreator(1, 28);
    EXPECT_EQ(gc.selectedLevel, 28);
    EXPECT_NEAR(gc.objectGap, 1.5f, 1e-6f);
    EXPECT_EQ(gc.totalTime, 30);
}

// World 3 still counts as valid because LEVELS_PER_WORLD keeps its three entries; only the lookup
// of its missing size and time rows gives 0. With no tables filled in, world and level both stay
// 0.
TEST(LevelCreator, MissingTableRowsReadAsZeroInsteadOfPastTheEnd) {
    HOGGameController gc = tables();
    gc.OBJECT_SIZES.resize(1);
    gc.TIMES.clear();
    gc.LevelCreator(3, 1);
    EXPECT_EQ(gc.selectedWorld, 3);
    EXPECT_EQ(gc.objectGap, 0);
    EXPECT_EQ(gc.totalTime, 0);
    HOGGameController empty;
    empty.LevelCreator(2, 2);
    EXPECT_EQ(empty.selectedWorld, 0);
    EXPECT_EQ(empty.selectedLevel, 0);
}

// Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and -1.5 gives -2. The text is
// padded to two digits and never cut: 123 stays whole, and a minus sign stands outside the
// padding, as in "-03".
TEST(LevelNumbers, RoundingAndTwoDigitTexts) {
    const std::pair<float, int> rounds[] = {{2.5f, 2},  {3.5f, 4}, {4.0f, 4},  {4.49f, 4},
                                            {4.51f, 5}, {0.5f, 0}, {-1.5f, -2}};
    for (auto [v, expected] : rounds) {
        SCOPED_TRACE(v);
        EXPECT_EQ(HOGGameController::roundHalfEven(v), expected);
    }
    EXPECT_EQ(HOGGameController::twoDigits(5), "05");
    EXPECT_EQ(HOGGameController::twoDigits(0), "00");
    EXPECT_EQ(HOGGameController::twoDigits(27), "27");
    EXPECT_EQ(HOGGameController::twoDigits(123), "123");
    EXPECT_EQ(HOGGameController::twoDigits(-3), "-03");
}

// --- set-up and generation ---

using LevelSetup = LevelFixture;

TEST_F(LevelSetup, StartShowsLevelCoinsPriceAndHidesTheMagnifier) {
    startLevel({.world = 1, .level = 3, .coins = 1234});
    EXPECT_EQ(text("Canvas/HUD/LevelText"), "Level 03");
    EXPECT_EQ(text("Canvas/HUD/CoinsText"), "1234");
    EXPECT_EQ(text("Canvas/HUD/HintButton/HintCoins"), "800");
    EXPECT_EQ(gc->hintCost, 800);
    EXPECT_FLOAT_EQ(gc->star3Percent, 0.85f);
    EXPECT_FALSE(w.at("TopBar/Base/GlassIcon").activeSelf());
    EXPECT_FLOAT_EQ(gc->areaWidth, 5);
    EXPECT_FLOAT_EQ(gc->areaHeight, 3);
    Color32 green{14, 233, 4, 255};
    // The timer picture starts green; losing a star later replaces this colour.
    EXPECT_EQ(w.at("Canvas/HUD/TimerImage").get<Image>()->color, green.toColor());
    EXPECT_TRUE(w.at("Canvas/HUD/CoinsText").get<Animation>()->isPlaying());
}

TEST_F(LevelSetup, LevelZeroIsLabelledAsStored) {
    startLevel({.level = 0});
    EXPECT_EQ(text("Canvas/HUD/LevelText"), "Level 00");
    EXPECT_EQ(gc->selectedLevel, 0);
}

// Three whole pitches of 1.5 fit into the width of 5 and cover 4.5; half of the remaining 0.5 is
// the margin of 0.25 on the left. Rows get no such margin. Four columns by three rows make the 12
// decoys.
TEST_F(LevelSetup, ColumnsAreCentredAndRowsStartAtTheBottom) {
    // World 1, level 1: pitch 1.5 on a 5-wide, 3-high area.
    startLevel();
    w.step(6); // past every entrance, which starts from scale 0
    EXPECT_NEAR(gc->gapMargin, 0.25f, 1e-6f);
    std::set<float> xs, ys;
    for (SceneObject* d : decoys()) {
        SCOPED_TRACE(d->path());
        // Rounding to thousandths lets positions that differ only by float error fall together in
        // the set.
        xs.insert(std::round(d->transform.position().x * 1000) / 1000);
        ys.insert(std::round(d->transform.position().y * 1000) / 1000);
        EXPECT_FLOAT_EQ(d->transform.position().z, 0.5f);
        EXPECT_NEAR(d->transform.localScale().x, 1.5f, 1e-6f);
        EXPECT_EQ(d->get<CircleCollider2D>(), nullptr) << "decoys are not pressable";
    }
    EXPECT_EQ(xs, (std::set<float>{0.25f, 1.75f, 3.25f, 4.75f}));
    EXPECT_EQ(ys, (std::set<float>{0.0f, 1.5f, 3.0f}));
    EXPECT_EQ(decoys().size(), 12u);
}

// An exact fit must include both edges: 3 / 1 gives four rows and 5 / 1 gives six columns, hence
// 24 decoys. Losing the row at y = 3 to rounding would leave 18.
TEST_F(LevelSetup, UnitPitchFillsEveryRowOfAThreeHighArea) {
    // World 3, level 1: pitch 1.
    startLevel({.world = 3});
    std::set<float> ys;
    for (SceneObject* d : decoys())
        ys.insert(d->transform.position().y);
    EXPECT_EQ(ys, (std::set<float>{0, 1, 2, 3}));
    EXPECT_EQ(decoys().size(), 24u);
}

// Each limit acts on its own: a pitch that would need too many decoys places none yet still hides
// the 3 copies, a huge count is cut to 10000 beside the usual 12 decoys, and a huge time is shown
// as the largest int.
TEST(LevelSetupLimits, AbsurdTablesAreHeldWithOneLineInsteadOfFillingTheMemory) {
    struct Case {
        const char* name;
        nlohmann::json fields;
        std::size_t decoys, hidden;
        const char* timer;
        const char* line; ///< A part of the one log line.
    } cases[] = {
        {.name = "a pitch too small to fit the memory",
         .fields = {{"OBJECT_SIZES", {{1e-7, 0}}}},
         .decoys = 0,
         .hidden = 3,
         .timer = "30",
         .line = "would place more than 10000 decoys"},
        {.name = "a count of copies past the int range",
         .fields = {{"NUMBER_OF_OBJECTS", {{1e10, 1, 1}}}},
         .decoys = 12,
         .hidden = 10000,
         .timer = "30",
         .line = "hidden copies held at 10000"},
        {.name = "a level time past the int range",
         .fields = {{"TIMES", {{1e10, 1, 1}}}},
         .decoys = 12,
         .hidden = 3,
         .timer = "2147483647",
         .line = nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRig f;
        // Empties the log first, so the count below covers only the lines of this case.
        Log::take();
        f.startLevel({.controllerFields = c.fields});
        f.skipTask();
        EXPECT_EQ(f.decoys().size(), c.decoys);
        EXPECT_EQ(f.hiddenCopies().size(), c.hidden);
        EXPECT_EQ(f.text("Canvas/HUD/TimerText"), c.timer);
        if (c.line) {
            // Exactly one line is wanted, which also rules out a message for each object that was
            // held back.
            int lines = 0;
            for (const auto& l : Log::take())
                lines += l.find(c.line) != std::string::npos;
            EXPECT_EQ(lines, 1);
        }
    }
}

// The copies lie at z -0.5 and the decoys at 0.5, and only the copies carry a collider. Since the
// target is drawn at random, the expected name is taken from the template the controller chose,
// plus the suffix of a cloned object.
TEST_F(LevelSetup, HiddenCopiesArePressableTargetsInsideTheArea) {
    startLevel();
    auto hidden = hiddenCopies();
    ASSERT_EQ(hidden.size(), 3u);
    const std::string target = gc->objectList[gc->hiddenObjectIndex].proto->name + "(Clone)";
    for (SceneObject* h : hidden) {
        SCOPED_TRACE(h->path());
        EXPECT_EQ(h->name, target);
        Vec3 p = h->transform.position();
        EXPECT_TRUE(p.x >= 0 && p.x <= 5 && p.y >= 0 && p.y <= 3);
        EXPECT_FLOAT_EQ(p.z, -0.5f);
        ASSERT_NE(h->get<CircleCollider2D>(), nullptr);
        EXPECT_FLOAT_EQ(h->get<CircleCollider2D>()->radius, 0.4f);
        float delay = h->get<HOGhiddenObject>()->animationDelay;
        EXPECT_TRUE(delay >= 0 && delay <= 0.1f);
    }
    for (SceneObject* d : decoys())
        EXPECT_NE(d->name, target) << "decoys never carry the target's name";
    // The choice is stored in static state, where the next set-up reads it to avoid asking for the
    // same object twice running.
    EXPECT_EQ(GeneralSettings::lastRequestedObject, gc->hiddenObjectIndex);
}

// The stored last target of 1 leaves 0 as the only possible draw, which fixes the outcome without
// seeding a generator. Index 0 is the edge case, as there is no template in front of it to fall
// back on.
TEST_F(LevelSetup, DecoyDrawnAsTheTargetTakesTheTemplateBeforeIt) {
    // With two templates every decoy must be the other one: a draw of the target 0 becomes 1.
    GeneralSettings::lastRequestedObject = 1;
    startLevel({.templates = {"Crab", "Fish"}});
    EXPECT_EQ(gc->hiddenObjectIndex, 0) << "the previous target is never drawn again";
    for (SceneObject* d : decoys())
        EXPECT_EQ(d->name, "Fish(Clone)") << d->path();
}

// The mirror of the case above: a last target of 0 forces the draw to 1, and a decoy drawn as 1
// must fall back to 0.
TEST_F(LevelSetup, DecoysOfTheLastTemplateReplaceTheLastButOneTarget) {
    GeneralSettings::lastRequestedObject = 0;
    startLevel({.templates = {"Crab", "Fish"}});
    EXPECT_EQ(gc->hiddenObjectIndex, 1);
    for (SceneObject* d : decoys())
        EXPECT_EQ(d->name, "Crab(Clone)") << d->path();
}

TEST_F(LevelSetup, CaptionNamesTheCountAndThePlural) {
    startLevel({.level = 4});
    // Tier 1 of world 1 hides 4 copies.
    ASSERT_EQ(gc->numberOfHiddenObjects, 4);
    const std::string name = gc->objectList[gc->hiddenObjectIndex].proto->name;
    // The plural is the template name with an "s", so a target called Crab reads "FIND 4 Crabs".
    // The shadow is a separate text object and has to be given the same words.
    EXPECT_EQ(caption(), "FIND 4 " + name + "s");
    EXPECT_EQ(w.at("TopBar/Base/FindObjectText/Shadow").get<TextMesh>()->text, caption());
    EXPECT_EQ(text("Canvas/HUD/TargetCounter"), "0/4");
}

// Level 1 of world 3 hides a single copy in the rig's tables, which switches the caption from
// number and plural to an article and the bare name.
TEST_F(LevelSetup, OneCopyIsCaptionedWithItsArticle) {
    startLevel({.world = 3});
    ASSERT_EQ(gc->numberOfHiddenObjects, 1);
    const std::string name = gc->objectList[gc->hiddenObjectIndex].proto->name;
    EXPECT_EQ(caption(), "FIND A " + name);
}

// The table value here is 2.5; rounding halves upwards would hide 3 copies instead.
TEST_F(LevelSetup, HalfCountsRoundToTheEvenNumber) {
    startLevel({.world = 2, .level = 1});
    EXPECT_EQ(gc->numberOfHiddenObjects, 2) << "2.5 rounds to 2";
}

// With icons on top the caption shrinks to "FIND", because the picture and the count take over the
// rest. The one sprite of the target's icon must reach both the HUD and the task window.
TEST_F(LevelSetup, IconsOnTopShowThePictureAndTheCount) {
    startLevel({.showIconsOnTop = true});
    EXPECT_EQ(caption(), "FIND");
    EXPECT_TRUE(w.at("TopBar/Base/GlassIcon").activeSelf());
    SceneObject* icon = w.engine().find("ObjectForInstance/HiddenIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->transform.position().z, -11);
    EXPECT_FLOAT_EQ(icon->transform.position().x, -2);
    const SpriteRef picture = icon->findChild("Base")->get<SpriteRenderer>()->sprite;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(w.at("Canvas/HUD/TargetImage").get<Image>()->sprite, picture);
    EXPECT_EQ(w.at("Canvas/QuestPanel/ObjectToFind").get<Image>()->sprite, picture);
    EXPECT_EQ(text("Canvas/QuestPanel/NumbersText"), "X 3");
}

// Without the edges there is no area to fill, so no object is placed and no caption is written.
// The task window must still end and release the clock, or the level would stay paused for good.
TEST_F(LevelSetup, MissingBordersPlaceNothingButTheClockStillStarts) {
    startLevel({.withEdges = false});
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(w.at("GCIcons/PlayArea/edgeTop").childCount(), 0u);
    EXPECT_TRUE(gc->isPaused);
    skipTask();
    EXPECT_FALSE(gc->isPaused);
}

TEST_F(LevelSetup, ClockWaitsForTheTaskWindow) {
    startLevel({.questSeconds = 2});
    // At 0.02 s a frame, 95 frames are 1.9 s, just inside the 2 s window, and the next 10 bring it
    // to 2.1 s. The full 30 s at the first check shows that the window costs no playing time.
    w.step(95);
    EXPECT_TRUE(gc->isPaused);
    EXPECT_EQ(gc->timeLeft, 30);
    EXPECT_TRUE(w.at("Canvas/QuestPanel").activeSelf());
    w.step(10);
    EXPECT_FALSE(gc->isPaused);
    EXPECT_FALSE(w.at("Canvas/QuestPanel").activeSelf());
    EXPECT_LT(gc->timeLeft, 30);
}

// Below 9:16, which is 0.5625, the scale is the screen's aspect divided by 0.5625; 450 by 1000
// gives 0.45 / 0.5625 = 0.8. The backdrop gets the inverse, so that the scale of its parent
// cancels out and it keeps its size, while the play area keeps 1 and shrinks with the parent.
TEST(LevelSetupNarrow, NarrowScreensFitThePlayAreaAndTheHeader) {
    struct Case {
        const char* name;
        int width, height;
        float s;
    };
    const Case cases[] = {{.name = "9:16 untouched", .width = 720, .height = 1280, .s = 1},
                          {.name = "0.51 scales", .width = 510, .height = 1000, .s = 0.51f / 0.5625f},
                          {.name = "0.45 scales by 0.8", .width = 450, .height = 1000, .s = 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRig f;
        // The size has to be set before the level starts, because the fit is worked out during
        // set-up.
        f.w.engine().setScreenSize(c.width, c.height);
        f.startLevel();
        EXPECT_NEAR(f.w.at("GCIcons").transform.localScale().x, c.s, 1e-5f);
        EXPECT_NEAR(f.w.at("GCIcons/Backdrop").transform.localScale().x, 1 / c.s, 1e-5f);
        EXPECT_NEAR(f.w.at("GCIcons/PlayArea").transform.localScale().x, 1, 1e-6f);
        EXPECT_NEAR(f.w.at("Canvas/HUD/TimerText").transform.localScale().x, c.s, 1e-5f);
        EXPECT_NEAR(f.w.at("Canvas/HUD/TimerImage").transform.localScale().x, c.s, 1e-5f);
        EXPECT_NEAR(f.w.at("Canvas/HUD/Star1").transform.localScale().x, 1, 1e-6f);
    }
}

// --- clock and stars ---

using LevelClock = LevelFixture;

// The timer rounds 0.5 up to "01", unlike roundHalfEven, which gives 0. The picture is filled by
// the exact share and not by the rounded seconds: 9.4 s of 30 fills 0.313.
TEST_F(LevelClock, ShowsRoundedSecondsAndTheShareLeft) {
    startLevel();
    skipTask();
    const std::pair<float, const char*> shown[] = {
        {29.6f, "30"}, {25.6f, "26"}, {9.4f, "09"}, {0.5f, "01"}, {0.3f, "00"}};
    for (auto [left, expected] : shown) {
        SCOPED_TRACE(left);
        // Setting the time and calling UpdateTimer directly keeps frame time out of the numbers.
        gc->timeLeft = left;
        gc->UpdateTimer();
        EXPECT_EQ(text("Canvas/HUD/TimerText"), expected);
        EXPECT_NEAR(w.at("Canvas/HUD/TimerImage").get<Image>()->fillAmount, left / 30, 1e-6f);
    }
    EXPECT_FALSE(gc->timeUpOn) << "0.3 s left still plays";
}

// In normal play the third star is lost first, but a sudden drop to 0.4 puts the time under all
// three limits. The checks then run in the order one, two, three and take one star a frame, each
// setting its own timer colour, so the picture ends yellow.
TEST_F(LevelClock, StarsGoOneAFrameInTheOrderOneTwoThree) {
    startLevel();
    skipTask();
    gc->PauseTimer();
    gc->timeLeft = 27; // 0.9
    gc->StartTimer();
    w.step();
    EXPECT_EQ(gc->starsWon, 3);
    gc->timeLeft = 12; // 0.4: all three thresholds passed at once
    w.step();
    EXPECT_FALSE(gc->star1On);
    EXPECT_TRUE(gc->star2On);
    EXPECT_EQ(gc->starsWon, 2);
    EXPECT_TRUE(w.at("Canvas/HUD/Star1").get<Animation>()->isPlaying());
    EXPECT_EQ(w.at("Canvas/HUD/TimerImage").get<Image>()->color, gc->RedColor.toColor());
    w.step();
    EXPECT_FALSE(gc->star2On);
    EXPECT_EQ(w.at("Canvas/HUD/TimerImage").get<Image>()->color, gc->OrangeColor.toColor());
    w.step();
    EXPECT_FALSE(gc->star3On);
    EXPECT_EQ(gc->starsWon, 0);
    EXPECT_EQ(w.at("Canvas/HUD/TimerImage").get<Image>()->color, gc->YellowColor.toColor());
    // A further frame must not take the count below zero.
    w.step();
    EXPECT_EQ(gc->starsWon, 0);
}

// The limit is 0.85 * 30 = 25.5 s. The first step leaves 25.505, just above it, and the second
// leaves 25.485, just below.
TEST_F(LevelClock, ThirdStarGoesOnTheFirstFrameBelowEightyFivePercent) {
    startLevel();
    skipTask();
    gc->timeLeft = 25.51f;
    w.step(1, 0.005f);
    EXPECT_TRUE(gc->star3On);
    w.step(1, 0.02f);
    EXPECT_FALSE(gc->star3On);
    EXPECT_EQ(gc->starsWon, 2);
}

// From 0.03 s one frame of 0.02 s leaves 0.01 and play goes on; the next would give -0.01, which
// is held at 0 and ends the level. The remaining objects then get rigid bodies.
TEST_F(LevelClock, TimeUpComesAtZeroAndClearsThePlayArea) {
    startLevel();
    skipTask();
    gc->timeLeft = 0.03f;
    w.step();
    EXPECT_FALSE(gc->timeUpOn);
    w.step();
    EXPECT_TRUE(gc->timeUpOn);
    EXPECT_TRUE(gc->isPaused);
    EXPECT_EQ(gc->timeLeft, 0);
    EXPECT_EQ(text("Canvas/HUD/TimerText"), "00");
    EXPECT_FALSE(hintInteractable());
    for (SceneObject* c : edgeTop().children())
        EXPECT_NE(c->get<Rigidbody2D>(), nullptr) << c->path();
}

// The penalty of one second would take 0.8 to -0.2, so the time is held at 0. The end is reached
// inside the message call itself, even with the clock paused, without waiting for a frame.
TEST_F(LevelClock, WrongPressAtPointEightSecondsEndsTheLevelAtOnce) {
    startLevel();
    skipTask();
    gc->timeLeft = 0.8f;
    gc->isPaused = true; // no frame step between the press and the check
    w.at("GCIcons").sendMessage("Error");
    EXPECT_EQ(gc->timeLeft, 0);
    EXPECT_TRUE(gc->timeUpOn);
    EXPECT_TRUE(w.at("Canvas/LoserPanel").activeSelf());
}

// A wrong press is charged while the clock is still held: 30 becomes 29, and the pause stays on.
TEST_F(LevelClock, WrongPressDuringTheTaskWindowCostsASecondAndShakes) {
    startLevel();
    press(&w.at("GCIcons/PlayArea/WrongPress"));
    EXPECT_FLOAT_EQ(gc->timeLeft, 29);
    EXPECT_TRUE(gc->isPaused);
    EXPECT_TRUE(w.at("GCIcons").get<HOGShakeTarget>()->isShaking);
}

TEST_F(LevelClock, FindsPlayTheFindSoundUntilTheLastStartsTheWin) {
    startLevel();
    skipTask();
    auto hidden = hiddenCopies();
    ASSERT_EQ(hidden.size(), 3u);
    press(hidden[0]);
    EXPECT_EQ(gc->foundObjects, 1);
    EXPECT_TRUE(SoundManagerScript::sourceOf(SoundManagerScript::Find)->isPlaying());
    EXPECT_FALSE(SoundManagerScript::sourceOf(SoundManagerScript::Win)->isPlaying());
    press(hidden[1]);
    press(hidden[2]);
    EXPECT_EQ(gc->foundObjects, 3);
    EXPECT_TRUE(SoundManagerScript::sourceOf(SoundManagerScript::Win)->isPlaying());
    EXPECT_TRUE(gc->isPaused) << "the win stops the clock";
    EXPECT_EQ(text("Canvas/HUD/TargetCounter"), "0/3") << "without icons the counter keeps 0/n";
}

// Running out of time sets the found count to the full 3, but the counter text is not written
// again and keeps the player's own 2/3.
TEST_F(LevelClock, IconsOnTopCountFindsAndFillTheCountAtTimeUp) {
    startLevel({.showIconsOnTop = true});
    skipTask();
    auto hidden = hiddenCopies();
    press(hidden[0]);
    press(hidden[1]);
    EXPECT_EQ(text("Canvas/HUD/TargetCounter"), "2/3");
    // A change far below zero ends the level within this call.
    gc->ChangeTimer(-100);
    EXPECT_EQ(gc->foundObjects, 3);
    EXPECT_EQ(text("Canvas/HUD/TargetCounter"), "2/3");
}

// 15 of 30 seconds is exactly 0.5. One call takes at most one star, so two calls remove the third
// and second, and the third call shows that the first star is lost only below half, not at it.
TEST_F(LevelClock, WinAtExactlyHalfTheTimeKeepsTheFirstStar) {
    startLevel();
    skipTask();
    gc->timeLeft = 15.0f;
    gc->StarControll();
    gc->StarControll();
    gc->StarControll();
    EXPECT_TRUE(gc->star1On);
    EXPECT_EQ(gc->starsWon, 1);
}

// --- hints ---

using LevelHints = LevelFixture;

// A purchase needs at least the price, so 800 coins buy a hint and 799 do not. Switching the
// control back on compares what is left: 1600 - 800 = 800 reaches the price again, while 0 leaves
// the control off after the marker has gone.
TEST_F(LevelHints, PurchaseCycleAtBelowAndAbovePrice) {
    struct Case {
        const char* name;
        int coins;
        bool bought;
        int left;
    };
    const Case cases[] = {{.name = "exactly the price", .coins = 800, .bought = true, .left = 0},
                          {.name = "one below", .coins = 799, .bought = false, .left = 799},
                          {.name = "twice the price", .coins = 1600, .bought = true, .left = 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRig f;
        f.startLevel({.coins = c.coins});
        f.skipTask();
        EXPECT_EQ(f.hintInteractable(), c.coins >= 800);
        f.w.at("GCIcons").sendMessage("ShowHint");
        EXPECT_EQ(GeneralSettings::totalCoins, c.left);
        EXPECT_EQ(f.text("Canvas/HUD/CoinsText"), std::to_string(c.left));
        EXPECT_EQ(f.w.engine().find("FindObject(Clone)") != nullptr, c.bought);
        EXPECT_EQ(Log::contains("OBJ HINT"), c.bought);
        EXPECT_FALSE(f.hintInteractable());
        EXPECT_TRUE(f.gc->hintOn) << "held off after a purchase, and when the coins are short";
        if (!c.bought)
            continue;
        // Any find removes the marker and switches the control back on when the coins still reach it.
        f.press(f.hiddenCopies().back());
        // These frames give the marker time to go and the control time to come back.
        f.w.step(20);
        EXPECT_EQ(f.w.engine().find("FindObject(Clone)"), nullptr);
        EXPECT_EQ(f.hintInteractable(), c.left >= 800);
        EXPECT_EQ(f.gc->hintOn, c.left < 800);
        // The log is shared between rigs, so the line of this purchase must not be counted in the
        // next case.
        Log::take();
    }
}

// The marker takes the x of the first copy that is still hidden and lies at z -2, apart from the
// copies at -0.5. Of the 5000 coins only one price is taken, which leaves 4200.
TEST_F(LevelHints, MarkerGoesOverTheFirstUnfoundCopyAndStaysSingle) {
    startLevel({.coins = 5000});
    skipTask();
    SceneObject* first = hiddenCopies().front();
    gc->ShowHint();
    SceneObject* marker = w.engine().find("FindObject(Clone)");
    ASSERT_NE(marker, nullptr);
    EXPECT_FLOAT_EQ(marker->transform.position().x, first->transform.position().x);
    EXPECT_FLOAT_EQ(marker->transform.position().z, -2);
    // A second purchase while the bought marker shows charges nothing and makes no second marker.
    gc->ShowHint();
    EXPECT_EQ(GeneralSettings::totalCoins, 4200);
    int markers = 0;
    // Finding by name gives a single object, so a second marker shows up only by counting the
    // roots.
    for (SceneObject* r : w.engine().roots())
        markers += r->name == "FindObject(Clone)";
    EXPECT_EQ(markers, 1);
}

// A find switches the control on again only as part of removing a marker. Here it was switched off
// by hand, and 2000 coins alone must not bring it back.
TEST_F(LevelHints, FindWithoutMarkerLeavesTheControlAlone) {
    startLevel({.coins = 2000});
    skipTask();
    gc->DisableHint();
    press(hiddenCopies()[0]);
    w.step(20);
    EXPECT_FALSE(hintInteractable());
}

// The purchase leaves 100 of 900 coins. A reward then lifts the total well over the price, but
// updating the coins must not offer a second hint or restart the button's animations while the
// first is in use.
TEST_F(LevelHints, WinRewardDoesNotUndoAHintInUse) {
    startLevel({.coins = 900});
    skipTask();
    gc->ShowHint();
    ASSERT_TRUE(gc->hintOn);
    GeneralSettings::totalCoins = 5000;
    gc->UpdateTotalCoins();
    EXPECT_FALSE(hintInteractable());
    EXPECT_FALSE(w.at("Canvas/HUD/HintButton").get<Animation>()->enabled());
    EXPECT_FALSE(w.at("Canvas/HUD/HintButton/HintMask").get<Animation>()->enabled());
}

} // namespace
} // namespace reef::test
