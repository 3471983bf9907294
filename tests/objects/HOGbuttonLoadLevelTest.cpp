/*
 * Presses a menu button and checks what it does after its delay of half a second. The button's
 * object name picks the behaviour: ButtonNext moves the level selection on and stores it,
 * ButtonStart opens the level chooser, and other names load the scene given in levelName. A test
 * loads the rig, sets the static world and level numbers, presses, and steps past the delay. A
 * requested scene is first pending and becomes active with the next step, so tests that look at
 * the scene name step once more.
 */
#include "objects/HOGbuttonLoadLevel.hpp"
#include "progress/SceneNames.hpp"

#include "menus/MenuManager.hpp"
#include "menus/WorldChange.hpp"
#include "platform/Log.hpp"
#include "progress/GeneralSettings.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

using namespace reef;
using nlohmann::json;

namespace {

// A panel needs the IsOpen parameter on its animator so that the menu manager can open and close
// it.
json page(const std::string& name) {
    return {{"name", name},
            {"components",
             json::array({{{"type", "Menu"}},
                          {{"type", "Animator"}, {"parameters", json::array({{{"name", "IsOpen"}}})}}})}};
}

// A button with a press area, the level controller's table on a switched-off controller, and a canvas
// with two panels, in a scene registered beside the two scenes a button may load.
class LoadRig {
public:
    void load(const std::string& name, const std::string& levelName = "", bool withController = true) {
        AudioClip click;
        click.name = "click";
        click.length = 0.1f;
        w.engine().assets().addAudio(click);
        // The canvas reference points at the wrong object on purpose, which lets the start
        // button's test see it being replaced.
        json button = {{"type", "HOGbuttonLoadLevel"},
                       {"levelName", levelName},
                       {"levelChooser", {{"ref", "Canvas/Picker"}}},
                       {"canvasObject", {{"ref", "Elsewhere"}}},
                       {"soundSource", {{"ref", "Click"}}},
                       {"soundClick", {{"audio", "click"}}}};
        // The button starts at scale 2 and not 1, so a pulse that ended on a fixed size of 1 would
        // be noticed.
        json objects = json::array(
            {{{"name", name}, {"transform", {{"scale", {2, 2, 2}}}}, {"components", json::array({button})}},
             {{"name", "Click"}, {"components", json::array({{{"type", "AudioSource"}}})}},
             {{"name", "Elsewhere"}},
             {{"name", "Canvas"},
              {"components",
               json::array({{{"type", "MenuManager"}, {"CurrentMenu", {{"ref", "Canvas/Main"}}}}})},
              {"children", json::array({page("Main"), page("Picker")})}}});
        // The next button reads the number of levels from this table. Leaving the object out gives
        // the case in which it has none to read.
        if (withController)
            objects.push_back({{"name", "GCIcons"},
                               {"components", json::array({{{"type", "HOGGameController"},
                                                            {"enabled", false},
                                                            {"LEVELS_PER_WORLD", {27, 27, 27}}}})}});
        // The scenes a button may ask for must be registered before the press; they can be empty,
        // since the tests look at the name alone.
        w.addScene("JSGame", json::array(), 2);
        w.addScene("Credits", json::array(), 3);
        w.loadScene("JSMainMenu", objects, 1);
        w.step();
        b = w.at(name).get<HOGbuttonLoadLevel>();
        // Throws away what was logged during loading, so a test sees just the lines of its own
        // press.
        Log::take();
    }
    // Presses the button and runs the frames up to its delay (0.5 s), then one more.
    void pressAndWait() {
        w.engine().pressObject(b->thisTransform.get());
        // 0.5 s are 25 frames, and one more makes sure the delayed action has run.
        w.step(26);
    }
    // Reads committed values, so a change that was set but not saved doesn't count. A missing key
    // gives -999, which no test stores; a value of another type would make std::get throw.
    int storedInt(const std::string& key) {
        auto it = w.prefs.committed().find(key);
        return it == w.prefs.committed().end() ? -999 : std::get<int>(it->second);
    }

    test::TestWorld w;
    HOGbuttonLoadLevel* b = nullptr;
};

class LoadButton : public ::testing::Test, public LoadRig {};

} // namespace

// Within a world the level goes up by one. After level 27, the last in the table, the world goes
// up and the level returns to 1, so world 1, level 27 becomes world 2, level 1.
TEST(LoadButtonNext, AdvancesTheSelectionAndStoresIt) {
    struct Case {
        const char* name;
        int world, level, nextWorld, nextLevel;
    } cases[] = {
        {.name = "level 5 of world 2 goes to level 6",
         .world = 2,
         .level = 5,
         .nextWorld = 2,
         .nextLevel = 6},
        {.name = "the last level of world 1 goes to world 2, level 1",
         .world = 1,
         .level = 27,
         .nextWorld = 2,
         .nextLevel = 1},
        {.name = "the last level of world 2 goes to world 3, level 1",
         .world = 2,
         .level = 27,
         .nextWorld = 3,
         .nextLevel = 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case starts with its own preferences, so a value stored by the case
        // before can't satisfy the checks.
        LoadRig t;
        t.load("ButtonNext");
        GeneralSettings::worldNumber = c.world;
        GeneralSettings::levelNumber = c.level;
        t.pressAndWait();
        EXPECT_EQ(GeneralSettings::worldNumber, c.nextWorld);
        EXPECT_EQ(GeneralSettings::levelNumber, c.nextLevel);
        EXPECT_EQ(t.storedInt("WORLD_PREF"), c.nextWorld) << "saved at once";
        EXPECT_EQ(t.storedInt("LEVEL_PREF"), c.nextLevel);
        auto log = Log::take();
        std::vector<std::string> expected = {"current world : " + std::to_string(c.world),
                                             "current level : " + std::to_string(c.level),
                                             "levels for this world : 27"};
        // The whole list is compared, so the lines must come in this order with nothing between
        // them. They show the numbers from before the move.
        EXPECT_EQ(log, expected);
        EXPECT_FALSE(t.w.engine().sceneLoadPending()) << "no levelName, no scene";
    }
}

// There is no world 4 to go to, so the selection stays at 3 and 27 but is still written to the
// preferences.
TEST_F(LoadButton, LastLevelOfTheLastWorldGoesBackToTheMenu) {
    load("ButtonNext");
    GeneralSettings::worldNumber = 3;
    GeneralSettings::levelNumber = 27;
    w.engine().pressObject(b->thisTransform.get());
    w.step(26);
    EXPECT_EQ(GeneralSettings::worldNumber, 3);
    EXPECT_EQ(GeneralSettings::levelNumber, 27);
    EXPECT_EQ(Log::take().front(), HOGbuttonLoadLevel::lastLevelLine);
    EXPECT_EQ(storedInt("WORLD_PREF"), 3);
    w.step();
    EXPECT_EQ(w.engine().activeSceneName(), SceneNames::mainMenu);
}

// Two scenes are asked for here, the main menu by the end of the game and Credits by the name on
// the button. The later request replaces the earlier one.
TEST_F(LoadButton, AtTheLastLevelALevelNameIsTheRequestThatWins) {
    load("ButtonNext", "Credits");
    GeneralSettings::worldNumber = 3;
    GeneralSettings::levelNumber = 27;
    pressAndWait();
    w.step();
    EXPECT_EQ(w.engine().activeSceneName(), "Credits");
}

TEST_F(LoadButton, NextButtonWithoutTheLevelControllerSaysSoAndChangesNothing) {
    load("ButtonNext", "", /*withController=*/false);
    GeneralSettings::worldNumber = 1;
    GeneralSettings::levelNumber = 4;
    pressAndWait();
    EXPECT_EQ(GeneralSettings::levelNumber, 4);
    // -999 means the key was never written, so the button did not even store the unchanged level.
    EXPECT_EQ(storedInt("LEVEL_PREF"), -999);
    EXPECT_FALSE(Log::take().empty());
}

TEST_F(LoadButton, StartButtonShowsTheLevelChooserInsteadOfLoadingItsScene) {
    // The button is given a scene name as well, to show that opening the chooser takes precedence
    // over it.
    load("ButtonStart", "Credits");
    EXPECT_EQ(b->canvasObject.get(), &w.at("Canvas")) << "the scene's canvas replaces the one set in data";
    pressAndWait();
    EXPECT_EQ(w.at("Canvas").get<MenuManager>()->CurrentMenu.get(), &w.at("Canvas/Picker"));
    EXPECT_FALSE(w.engine().sceneLoadPending());
}

TEST_F(LoadButton, ActsAfterItsDelayWhilePulseAndClickStartAtThePress) {
    load("Portal", "Credits");
    w.engine().pressObject(b->thisTransform.get());
    // One frame after the press is far too early for the delayed action, so whatever is seen here
    // began with the press itself.
    w.step();
    EXPECT_GT(w.at("Portal").transform.localScale().x, 2.0f) << "the pulse swells the button at once";
    bool clicked = false;
    for (const AudioEvent& e : w.engine().takeAudioEvents())
        clicked = clicked || (e.kind == AudioEvent::Kind::OneShot && e.clip && e.clip->name == "click");
    EXPECT_TRUE(clicked) << "the click sounds once, at once";
    // 24 frames in all, one short of the delay.
    w.step(23); // 0.48 s
    EXPECT_FALSE(w.engine().sceneLoadPending());
    w.step(2);
    EXPECT_TRUE(w.engine().sceneLoadPending());
    w.step();
    EXPECT_EQ(w.engine().activeSceneName(), "Credits");
}

TEST_F(LoadButton, OtherButtonWithoutALevelNameOnlyPulsesAndClicks) {
    load("Portal");
    pressAndWait();
    // Together with the wait this makes 56 frames, enough for the pulse to finish.
    w.step(30);
    EXPECT_FALSE(w.engine().sceneLoadPending());
    EXPECT_EQ(w.at("Portal").transform.localScale(), (Vec3{2, 2, 2})) << "the pulse ends on the starting scale";
}

TEST_F(LoadButton, DirectLoadsPickTheirScenes) {
    load("Portal");
    WorldChange::shownWorld = 2;
    // A direct load has no delay: the world is taken from the carousel's shown world and the level
    // from the argument before any step, and one step later the scene is active.
    b->LoadLevelNow(7);
    EXPECT_EQ(GeneralSettings::worldNumber, 2);
    EXPECT_EQ(GeneralSettings::levelNumber, 7);
    w.step();
    EXPECT_EQ(w.engine().activeSceneName(), SceneNames::level);
}
