// The first level's guide: an arrow at the target picture, a pulse on a hidden copy after 8 s of play
// without a find, and never again once the level is won, until the progress is reset.
#include "LevelScene.hpp"

#include "level/FirstLevelGuide.hpp"

#include "level/HOGGameController.hpp"
#include "progress/SceneNames.hpp"
#include "support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace reef;
using namespace reef::test;

namespace {

const std::string arrow = "Canvas/HUD/Bottom/GuideArrow";
const std::string pulse = "GuidePulse";

class Guide : public LevelScene {
protected:
    float played() { return get("Guide", "FirstLevelGuide", "played").get<float>(); }
    /// Steps until the guide has counted `seconds` of play.
    void playUntil(float seconds) {
        for (int i = 0; i < 1000 && played() < seconds; ++i)
            step(1);
    }
    bool doneStored() {
        const json stored = ok({{"cmd", "prefs"}})["committed"];
        const std::string key(FirstLevelGuide::doneKey);
        return stored.contains(key) && stored[key] == json{{"kind", "int"}, {"value", 1}};
    }
    void winLevel() {
        // A found copy leaves the board at once, so the next one is always the first left.
        for (int i = 0; i < 20 && !hiddenCopies().empty(); ++i) {
            ok({{"cmd", "press"}, {"path", hiddenCopies().front()}});
            step(1);
        }
        step(40);
        ASSERT_TRUE(controller("attemptOver").get<bool>());
        ASSERT_FALSE(controller("timeUpOn").get<bool>());
    }

    ScratchDir scratch{"reefhunt-guide"};
    std::string folder = scratch.str();
};

TEST_F(Guide, ShowsTheArrowThenPulsesAHiddenCopyAfterEightSecondsWithoutAFind) {
    enterLevel(1, 1, json::array({720, 1280}), folder);
    EXPECT_FALSE(active(arrow)) << "the task window is up";
    play();
    EXPECT_TRUE(active(arrow));
    playUntil(7.9f);
    EXPECT_FALSE(active(pulse));
    // The pause panel holds the clock, and the guide's count with it.
    ok({{"cmd", "set"},
        {"path", HOGGameController::controllerName},
        {"component", "HOGGameController"},
        {"field", "isPaused"},
        {"value", true}});
    step(100);
    EXPECT_FALSE(active(pulse));
    ok({{"cmd", "set"},
        {"path", HOGGameController::controllerName},
        {"component", "HOGGameController"},
        {"field", "isPaused"},
        {"value", false}});
    playUntil(8.05f);
    ASSERT_TRUE(active(pulse));
    const std::string copy = get("Guide", "FirstLevelGuide", "pulsedCopy").get<std::string>();
    const json copyAt = ok({{"cmd", "object"}, {"path", copy}})["position"];
    const json pulseAt = ok({{"cmd", "object"}, {"path", pulse}})["position"];
    EXPECT_FLOAT_EQ(pulseAt[0].get<float>(), copyAt[0].get<float>());
    EXPECT_FLOAT_EQ(pulseAt[1].get<float>(), copyAt[1].get<float>());
    EXPECT_TRUE(get(copy, "HOGhiddenObject", "isHidden").get<bool>());
    EXPECT_LT(pulseAt[2].get<float>(), copyAt[2].get<float>()) << "drawn in front of the copy";
    EXPECT_EQ(controller("timeLeft").get<float>() < 60 - 8, true) << "the clock ran as usual";

    // A find ends the guide for this attempt.
    ok({{"cmd", "press"}, {"path", copy}});
    step(2);
    EXPECT_FALSE(active(arrow));
    EXPECT_FALSE(active(pulse));
    EXPECT_FALSE(doneStored()) << "only a win ends it for good";
}

TEST_F(Guide, NeverShowsAgainAfterTheFirstWinAcrossARestartUntilAReset) {
    enterLevel(1, 1, json::array({720, 1280}), folder);
    play();
    ASSERT_TRUE(active(arrow));
    winLevel();
    EXPECT_TRUE(doneStored());

    // A new start of the game on the same store, and the level entered again.
    enterLevel(1, 1, json::array({720, 1280}), folder);
    play();
    playUntil(0.5f);
    step(500);
    EXPECT_FALSE(active(arrow));
    EXPECT_FALSE(active(pulse));
    EXPECT_FALSE(get("Guide", "FirstLevelGuide", "guiding").get<bool>());

    // Reset progress from the settings: the first level teaches again.
    ok({{"cmd", "load"}, {"scene", SceneNames::mainMenu}});
    step(40);
    ok({{"cmd", "click"}, {"path", "Canvas/MainPage/ButtonSettings"}});
    step(30);
    ok({{"cmd", "click"}, {"path", "Canvas/Settings/Window/ButtonReset"}});
    step(30);
    ok({{"cmd", "click"}, {"path", "Canvas/Settings/Window/ResetQuestion/ButtonYes"}});
    step(30);
    EXPECT_FALSE(doneStored());
    enterLevel(1, 1, json::array({720, 1280}), folder);
    play();
    EXPECT_TRUE(active(arrow));
}

TEST_F(Guide, ShowsOnlyOnTheFirstLevel) {
    struct Case {
        const char* name;
        int world, level;
    } cases[] = {{"world 1, level 2", 1, 2}, {"world 2, level 1", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterLevel(c.world, c.level);
        play();
        step(500);
        EXPECT_FALSE(active(arrow));
        EXPECT_FALSE(active(pulse));
    }
}

} // namespace
