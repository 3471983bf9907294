/*
 * Checks the counters that their holder fills when the "Boot" scene is loaded, and the timed
 * switch to the "Second" scene. Static values and the store must be prepared before start(), as
 * they are read then.
 */
#include "progress/GlobalVariables.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

using namespace reef;
using namespace reef::test;

namespace {

struct Counters : ::testing::Test {
    void start() {
        // Registered first, so that the timed switch has a scene to go to.
        world.addScene("Second", nlohmann::json::array(), 1);
        world.loadScene(
            "Boot",
            nlohmann::json::array({{{"name", "Counters"},
                                    {"components", nlohmann::json::array({{{"type", "GlobalVariables"}}})}}}),
            0);
    }
    TestWorld world;
};

} // namespace

TEST_F(Counters, WithoutAStoredHiScoreTheCountersStartAtTheirValuesAndTheSceneSwitchesAfterTwoSeconds) {
    start();
    EXPECT_EQ(GlobalVariables::hiScore, 0);
    EXPECT_EQ(GlobalVariables::startLives, 3);
    world.step(99, 0.02f); // 1.98 s
    EXPECT_EQ(world.engine().activeSceneName(), "Boot");
    world.step(2, 0.02f); // the call falls due at 2 s, the switch takes the next frame
    EXPECT_EQ(world.engine().activeSceneName(), "Second");
    EXPECT_NE(world.engine().find("Counters"), nullptr) << "the holder survives the switch";
}

TEST_F(Counters, AStoredHiScoreIsLoaded) {
    world.prefs.setInt("HiScore", 4200);
    world.prefs.save();
    // The holder takes startLives from lives as it starts, so 5 here replaces the 3 seen in the
    // test above.
    GlobalVariables::lives = 5;
    start();
    EXPECT_EQ(GlobalVariables::hiScore, 4200);
    EXPECT_EQ(GlobalVariables::startLives, 5);
}
