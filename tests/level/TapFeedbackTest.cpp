// What every tap on the board shows besides the rules: the seconds a wrong press cost floating up from
// the tap, a sparkle and the counter's pulse at a find, the clock's tick under ten seconds and the cue of
// a lost star.
#include "LevelScene.hpp"
#include "level/HOGGameController.hpp"

#include "level/TapFeedback.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace reef;
using namespace reef::test;

namespace {

// The tests look the floating text up by this name, so a null result means that no such text is on
// the board at that moment.
const std::string lossText = "TimeLossText(Clone)";

// The loss is written into the controller before the tap, which shows that the text follows the
// timeLoss field. The cases also fix its format: 1 reads "-1" with no decimals, while 1.5 reads
// "-1.5".
TEST_F(LevelScene, AWrongPressFloatsTheTimeItCostFromTheTap) {
    struct Case {
        const char* name;
        float timeLoss;
        const char* shown;
    } cases[] = {{"the shipped second", 1, "-1"}, {"a tuned loss", 1.5f, "-1.5"}, {"two seconds", 2, "-2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterLevel();
        play();
        ok({{"cmd", "set"},
            {"path", HOGGameController::controllerName},
            {"component", "HOGGameController"},
            {"field", "timeLoss"},
            {"value", c.timeLoss}});
        // A point of the board's wrong-press area away from every copy: the top-left corner of the play area.
        const json at = {40, 330};
        const json hit = ok({{"cmd", "tap"}, {"x", at[0]}, {"y", at[1]}});
        // Stops here unless the tap reached the wrong-press area. Had it landed on a copy, the
        // press would be a find, and the checks below would say nothing about the loss.
        ASSERT_EQ(hit["hit"], "GCIcons/PlayArea/WrongPress");
        step(1);
        // One step after the tap the text must exist, since the lines below dereference what they
        // find.
        ASSERT_NE(engine().find(lossText), nullptr);
        EXPECT_EQ(get(lossText, "TextMesh", "text"), c.shown);
        EXPECT_TRUE(get(lossText, "Animation", "isPlaying").get<bool>());
        const Vec3 where = engine().find(lossText)->transform.position();
        // worldToScreen counts y from the bottom of the screen, while the tap command counts it
        // from the top. The y check therefore flips it: for a tap at y 330, tapped.y has to be the
        // screen height minus 330, within a pixel.
        const Vec2 tapped = engine().mainCamera()->worldToScreen(where);
        EXPECT_NEAR(tapped.x, at[0].get<float>(), 1);
        EXPECT_NEAR(static_cast<float>(engine().screenHeight()) - tapped.y, at[1].get<float>(), 1);
        step(45);
        EXPECT_EQ(engine().find(lossText), nullptr) << "gone once it has floated";
    }
}

// With attemptOver set, the test makes both kinds of press, one on the wrong-press point and one
// on a hidden copy. Neither a loss text nor a sparkle may follow, so the end of the attempt has to
// stop both paths.
TEST_F(LevelScene, APressTheLevelIgnoresShowsNothing) {
    enterLevel();
    play();
    const std::string copy = hiddenCopies().front();
    ok({{"cmd", "set"},
        {"path", HOGGameController::controllerName},
        {"component", "HOGGameController"},
        {"field", "attemptOver"},
        {"value", true}});
    ok({{"cmd", "tap"}, {"x", 40}, {"y", 330}});
    ok({{"cmd", "press"}, {"path", copy}});
    step(1);
    EXPECT_EQ(engine().find(lossText), nullptr);
    EXPECT_EQ(engine().find("FindSparkle(Clone)"), nullptr);
}

TEST_F(LevelScene, AFindSparklesAtTheCopyAndPulsesTheCounter) {
    enterLevel();
    play();
    const std::string copy = hiddenCopies().front();
    // The position is read before the press, so the expected place of the sparkle does not depend
    // on what the find does to the copy.
    const json copyAt = ok({{"cmd", "object"}, {"path", copy}})["position"];
    ok({{"cmd", "press"}, {"path", copy}});
    step(1);
    SceneObject* sparkle = engine().find("FindSparkle(Clone)");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_FLOAT_EQ(sparkle->transform.position().x, copyAt[0].get<float>());
    EXPECT_FLOAT_EQ(sparkle->transform.position().y, copyAt[1].get<float>());
    EXPECT_TRUE(get("FindSparkle(Clone)", "ParticleSystem", "isPlaying").get<bool>());
    EXPECT_TRUE(get("Canvas/HUD/Bottom/TargetCounter", "Animation", "isPlaying").get<bool>());
    EXPECT_EQ(get("Canvas/HUD/Bottom/TargetCounter", "Text", "text"), "1/3");
    EXPECT_EQ(engine().find(lossText), nullptr) << "a find costs nothing";
}

// Runs the same countdown with the sound on and off. The timer's pulse must come in both runs,
// while the tick's AudioSource may play only when soundOn is 1.
TEST_F(LevelScene, TheClockTicksEachSecondUnderTenThroughTheSoundSwitch) {
    for (int soundOn : {1, 0}) {
        SCOPED_TRACE("sound switch " + std::to_string(soundOn));
        enterLevel();
        play();
        setShared("soundOn", soundOn);
        auto ticking = [&] { return get("SoundManager/Tick", "AudioSource", "isPlaying").get<bool>(); };
        auto pulsing = [&] {
            return get("Canvas/HUD/TopLeft/TimerText", "Animation", "isPlaying").get<bool>();
        };
        // Starts just above the limit, so that a few steps cross it. The counts below fit a step
        // of 0.02 s: four steps leave 10.02, and two more leave 9.98.
        ok({{"cmd", "set"},
            {"path", HOGGameController::controllerName},
            {"component", "HOGGameController"},
            {"field", "timeLeft"},
            {"value", 10.1}});
        step(4);
        EXPECT_FALSE(pulsing()) << "ten seconds and more do not tick";
        step(2);
        EXPECT_TRUE(pulsing()) << "under ten";
        EXPECT_EQ(ticking(), soundOn == 1);
        // The next tick comes at nine, not before.
        step(30);
        // After 36 steps the clock stands near 9.38. The first pulse and tick must have ended by
        // now, or the checks that follow could not tell a new tick from the old one.
        EXPECT_FALSE(pulsing());
        EXPECT_FALSE(ticking());
        // Twenty more steps make 56 in all, or 1.12 s, which takes the clock from 10.1 to about
        // 8.98 and so just past nine.
        step(20);
        EXPECT_TRUE(pulsing());
        EXPECT_EQ(ticking(), soundOn == 1);
    }
}

TEST_F(LevelScene, ALostStarPlaysItsCueAtThatStar) {
    enterLevel();
    play();
    // The limit for the third star is worked out from the controller's own fields, totalTime times
    // star3Percent, so the test keeps fitting when those values are tuned.
    const float total = controller("totalTime").get<float>();
    const float third = controller("star3Percent").get<float>();
    ok({{"cmd", "set"},
        {"path", HOGGameController::controllerName},
        {"component", "HOGGameController"},
        {"field", "timeLeft"},
        {"value", total * third + 0.03f}});
    // The clock starts 0.03 s above the limit. At 0.02 s a step, one step leaves it 0.01 above,
    // where the cue must still be silent, and two more take it 0.03 below.
    step(1);
    EXPECT_FALSE(get("SoundManager/StarLost", "AudioSource", "isPlaying").get<bool>());
    step(2);
    ASSERT_EQ(controller("starsWon"), 2);
    EXPECT_TRUE(get("SoundManager/StarLost", "AudioSource", "isPlaying").get<bool>());
    EXPECT_TRUE(get("Canvas/HUD/TopLeft/StarBurst", "ParticleSystem", "isPlaying").get<bool>());
    // Compares the burst with the star's own position instead of fixed numbers, so the check
    // follows the layout if the star is moved.
    EXPECT_EQ(get("Canvas/HUD/TopLeft/StarBurst", "RectTransform", "anchoredPosition"),
              get("Canvas/HUD/TopLeft/Star3", "RectTransform", "anchoredPosition"));
}

} // namespace
