/*
 * Checks how a level button of the picker takes its world and level from object names, shows the
 * state stored in the star lists, and answers a press. The lists are static and shared by the
 * tests, so the fixture's constructor first resets them to a player who has only level 1 of world
 * 1 open. A test then changes the entries it needs and calls load(), which builds a small menu
 * scene and steps it once. For that reason the lists have to be set before load(). The checks read
 * the handler's fields, the button's children, and the popup or scene change that follows a press.
 */
#include "menus/LevelImageHandler.hpp"
#include "progress/SceneNames.hpp"

#include "menus/MainMenuPopupManagerScript.hpp"
#include "platform/Button.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

using namespace reef;
using nlohmann::json;

namespace {

// Describes one level button with the child names that the tests' paths use. The text starts as
// "?", so a number found there later must have been written by the handler.
json levelButton(const std::string& name) {
    auto leaf = [](const char* n) { return json{{"name", n}}; };
    return {{"name", name},
            {"components", json::array({{{"type", "LevelImageHandler"}}})},
            {"children",
             json::array({{{"name", "Button"},
                           {"components", json::array({{{"type", "Button"}}})},
                           {"children",
                            json::array({{{"name", "TextLevel"},
                                          {"components", json::array({{{"type", "Text"}, {"text", "?"}}})}},
                                         leaf("LockLevel"),
                                         {{"name", "EmptyStars"},
                                          {"children", json::array({leaf("Star1"), leaf("Star2"),
                                                                    leaf("Star3")})}}})}}})}};
}

// A level picker page as the menu nests it: world page, page, grid, then the level buttons, so the
// button's third ancestor is the world page.
class LevelPicker : public ::testing::Test {
protected:
    // In these lists -1 is a locked level, 0 an open one without stars, and 1 to 3 the stars won.
    // Level n sits at index n - 1, so the last line opens level 1 of world 1.
    LevelPicker() {
        GeneralSettings::World1Stars.assign(27, -1);
        GeneralSettings::World2Stars.assign(27, -1);
        GeneralSettings::World3Stars.assign(27, -1);
        GeneralSettings::World1Stars[0] = 0;
    }

    // Builds the menu with the given buttons under worldPage. That name matters as much as the
    // button names, because the handler reads the world from it.
    void load(const std::string& worldPage, const std::vector<std::string>& buttons) {
        json grid = json::array();
        for (const auto& b : buttons)
            grid.push_back(levelButton(b));
        json popups = {{"type", "MainMenuPopupManagerScript"}, {"NoStars", {{"ref", "NoStars"}}}};
        // Registers the level scene before the menu loads, so that starting a level has a scene to
        // go to.
        w.addScene("JSGame", json::array(), 2);
        w.loadScene(
            "JSMainMenu",
            json::array(
                {{{"name", "EventSystem"}, {"components", json::array({{{"type", "EventSystem"}}})}},
                 {{"name", "TavorindCMS"}, {"components", json::array({{{"type", "TavorindCMS"}}})}},
                 {{"name", "MainMenuPopupManager"}, {"components", json::array({popups})}},
                 {{"name", "NoStars"}, {"active", false}},
                 {{"name", worldPage},
                  {"children",
                   json::array({{{"name", "Page"},
                                 {"children", json::array({{{"name", "Grid"}, {"children", grid}}})}}})}}}),
            1);
        // One step lets the components start. The host calls and log lines of that start are then
        // thrown away, so a test sees only what its own actions cause.
        w.step();
        w.engine().takeHostCalls();
        Log::take();
    }
    std::string base(const std::string& page, const std::string& button) {
        return page + "/Page/Grid/" + button;
    }
    LevelImageHandler& handler(const std::string& path) { return *w.at(path).get<LevelImageHandler>(); }
    // Reads the object's own flag, not that of its parents, so a star could still count as active
    // here under a hidden EmptyStars.
    bool active(const std::string& path) { return w.at(path).activeSelf(); }
    // Clicks the "Button" child, not the level object that holds the handler. The assertion fails
    // the test if the click is not accepted.
    void press(const std::string& path) { ASSERT_TRUE(w.engine().clickUi(&w.at(path + "/Button"))); }

    test::TestWorld w;
};

} // namespace

TEST_F(LevelPicker, ReadsWorldAndLevelFromTheNames) {
    // Index 26 belongs to level 27 and index 4 to level 5. The entry in World3Stars is a decoy:
    // the buttons are loaded under World2 and must not read it.
    GeneralSettings::World2Stars[26] = 2;
    GeneralSettings::World3Stars[4] = 3;
    load("World2", {"Level27", "Level05"});
    LevelImageHandler& last = handler(base("World2", "Level27"));
    EXPECT_EQ(last.world, 2);
    EXPECT_EQ(last.level, 27);
    EXPECT_EQ(last.levelString, "27");
    EXPECT_EQ(last.currentState, 2) << "reads World2Stars[26]";
    EXPECT_EQ(w.at(base("World2", "Level27/Button/TextLevel")).get<Text>()->text, "27");
    // Level 5 of world 2 is still locked here, so the number is written even when the lock covers
    // it.
    EXPECT_EQ(w.at(base("World2", "Level05/Button/TextLevel")).get<Text>()->text, "5") << "no leading zero";
}

TEST_F(LevelPicker, AnyOtherWorldDigitReadsTheThirdWorld) {
    // The other two lists hold -1 at this index, so a state of 3 can only have come from the
    // third. The world field still keeps the digit 7 from the name.
    GeneralSettings::World3Stars[4] = 3;
    load("Sea7", {"Level05"});
    EXPECT_EQ(handler(base("Sea7", "Level05")).world, 7);
    EXPECT_EQ(handler(base("Sea7", "Level05")).currentState, 3);
}

// Covers the open states. An open level shows its number and the row of empty stars, and its state
// says how many stars are lit on top: state 2 lights Star1 and Star2 but not Star3.
TEST_F(LevelPicker, ShowsEachStateAsItsPicture) {
    struct Case {
        int state;
        bool number, stars, lock, s1, s2, s3;
    } cases[] = {
        {.state = 0, .number = true, .stars = true, .lock = false, .s1 = false, .s2 = false, .s3 = false},
        {.state = 1, .number = true, .stars = true, .lock = false, .s1 = true, .s2 = false, .s3 = false},
        {.state = 2, .number = true, .stars = true, .lock = false, .s1 = true, .s2 = true, .s3 = false},
        {.state = 3, .number = true, .stars = true, .lock = false, .s1 = true, .s2 = true, .s3 = true},
    };
    // Level i + 1 gets the state of row i, so Level03 gets state 2.
    for (int i = 0; i < 4; ++i)
        GeneralSettings::World1Stars[static_cast<std::size_t>(i)] = cases[i].state;
    load("World1", {"Level01", "Level02", "Level03", "Level04"});
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("state " + std::to_string(c.state));
        std::string b = base("World1", "Level0" + std::to_string(i + 1));
        EXPECT_EQ(w.at(b + "/Button/TextLevel").get<Text>()->enabled(), c.number);
        EXPECT_EQ(active(b + "/Button/EmptyStars"), c.stars);
        EXPECT_EQ(active(b + "/Button/LockLevel"), c.lock);
        EXPECT_EQ(active(b + "/Button/EmptyStars/Star1"), c.s1);
        EXPECT_EQ(active(b + "/Button/EmptyStars/Star2"), c.s2);
        EXPECT_EQ(active(b + "/Button/EmptyStars/Star3"), c.s3);
        // Exactly one listener, so that one press starts the level once.
        EXPECT_EQ(w.at(b + "/Button").get<Button>()->listenerCount(), 1u);
    }
}

TEST_F(LevelPicker, LockedLevelShowsTheLockAndHidesNumberAndStars) {
    load("World1", {"Level02"});
    std::string b = base("World1", "Level02");
    EXPECT_FALSE(w.at(b + "/Button/TextLevel").get<Text>()->enabled());
    EXPECT_TRUE(w.at(b + "/Button/TextLevel").activeSelf())
        << "the text component is switched off, not its object";
    EXPECT_FALSE(active(b + "/Button/EmptyStars"));
    EXPECT_TRUE(active(b + "/Button/LockLevel"));
}

TEST_F(LevelPicker, LockedLevelInAnOpenWorldDoesNothing) {
    // World 1 has its first level open, which makes this a locked level in an open world. A press
    // must then neither raise the notice nor load a scene.
    load("World1", {"Level02"});
    press(base("World1", "Level02"));
    w.step();
    EXPECT_FALSE(w.at("MainMenuPopupManager").get<MainMenuPopupManagerScript>()->noStarsOn);
    EXPECT_FALSE(w.engine().sceneLoadPending());
}

TEST_F(LevelPicker, LockedLevelInALockedWorldExplainsTheLockOnce) {
    // Unlike World1Stars in the test above, World2Stars still holds -1 throughout, so the whole
    // world is locked and the press has to explain why.
    load("World2", {"Level03"});
    auto* popups = w.at("MainMenuPopupManager").get<MainMenuPopupManagerScript>();
    press(base("World2", "Level03"));
    EXPECT_TRUE(popups->noStarsOn);
    EXPECT_TRUE(active("NoStars"));
    press(base("World2", "Level03"));
    EXPECT_TRUE(popups->noStarsOn) << "a second press changes nothing";
    EXPECT_FALSE(w.engine().sceneLoadPending());
}

TEST_F(LevelPicker, StartingAnOpenLevelSelectsItAndLoadsTheLevelScene) {
    GeneralSettings::World3Stars[11] = 0;
    // Set to a value other than 0, so the check further down proves that starting a level clears
    // the request for a picker.
    GeneralSettings::loadLevelPicker = 3;
    load("World3", {"Level12"});
    press(base("World3", "Level12"));
    EXPECT_EQ(GeneralSettings::worldNumber, 3);
    EXPECT_EQ(GeneralSettings::levelNumber, 12);
    EXPECT_EQ(GeneralSettings::loadLevelPicker, 0);
    auto calls = w.engine().takeHostCalls();
    ASSERT_FALSE(calls.empty());
    // Only the last call is checked: the banner has to be taken away as the level starts. Calls
    // made while the menu started were already dropped in load().
    EXPECT_EQ(calls.back().method, "hideBanner");
    // The scene is checked after one more step, which gives the engine the chance to carry out the
    // load that the press asked for.
    w.step();
    EXPECT_EQ(w.engine().activeSceneName(), SceneNames::level);
}

TEST_F(LevelPicker, NamesThatLeadToNoLevelShowALockInsteadOfReadingPastTheList) {
    // Opens the whole world, so a lock can only come from the name. Level 40 lies past the 27
    // entries, "XY" is no number, and level 0 would mean index -1.
    GeneralSettings::World1Stars.assign(27, 0);
    load("World1", {"Level40", "LevelXY", "Level00"});
    for (const char* name : {"Level40", "LevelXY", "Level00"}) {
        SCOPED_TRACE(name);
        LevelImageHandler& h = handler(base("World1", name));
        EXPECT_EQ(h.currentState, -1);
        EXPECT_TRUE(active(base("World1", name) + "/Button/LockLevel"));
    }
    EXPECT_EQ(LevelImageHandler::levelFromName("Level27"), 27);
    // Levels count from 1, so 0 can stand for a name without a level. A bare digit does not count,
    // since the "Level" part in front of it is absent.
    EXPECT_EQ(LevelImageHandler::levelFromName("7"), 0);
}
