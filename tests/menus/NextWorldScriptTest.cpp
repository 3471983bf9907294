/*
 * Tests the two notice windows that a level scene can show, NextWorldScript and TryAgainScript.
 * Showing a window sets its message, plays its opening clip and adds a listener to its OK button.
 * Pressing OK then writes the world to show into GeneralSettings::loadLevelPicker and asks for the
 * main menu, which loads on the next step. That static value is the only link between the window
 * and the menu, so most tests set it to a known number before the press.
 */
#include "menus/NextWorldScript.hpp"

#include "menus/ResultsFixture.hpp"
#include "menus/TryAgainScript.hpp"
#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"

#include <gtest/gtest.h>

using namespace reef;
using namespace reef::test;
using nlohmann::json;

namespace {

// Both window types take the same fields, so one builder serves them. "as laid out" marks a
// message that no script has written to.
json window(const std::string& name, const std::string& type) {
    return node(
        name,
        {{{"type", type}, {"text", refTo(name + "/Message")}, {"buttonOk", refTo(name + "/Ok")}},
         {{"type", "Animation"}, {"clips", {clip("PopUpNextWorldIn")}}}},
        {node("Message", {{{"type", "Text"}, {"text", "as laid out"}}}), node("Ok", {{{"type", "Button"}}})});
}

// The level scene's two notice windows beside the progress holder, which leads back to the main menu.
class Notices : public WithProgress {
protected:
    void SetUp() override {
        WithProgress::SetUp();
        addClip(world, "PopUpNextWorldIn", 0.4f);
        // The texts are set after the base SetUp, when the progress holder has already started.
        // Each one is different, so a message shows which text was chosen.
        GeneralSettings::goToKingdom2 = "On to the second kingdom";
        GeneralSettings::goToKingdom3 = "On to the third kingdom";
        GeneralSettings::toBeContinued = "To be continued";
        GeneralSettings::tryAgainText = "Earn more stars";
        scene("JSGame",
              json::array({window("NextWorld", "NextWorldScript"), window("TryAgain", "TryAgainScript")}));
        // The holder's own move to the main menu must be over by now. A load still pending would
        // replace this scene on the next step.
        ASSERT_FALSE(world.engine().sceneLoadPending());
    }
    NextWorldScript& nextWorld() { return *world.at("NextWorld").get<NextWorldScript>(); }
    TryAgainScript& tryAgain() { return *world.at("TryAgain").get<TryAgainScript>(); }
    std::string message(const std::string& w) { return world.at(w + "/Message").get<Text>()->text; }
    Button& ok(const std::string& w) { return *world.at(w + "/Ok").get<Button>(); }
    bool opening(const std::string& w) { return world.at(w).get<Animation>()->isPlaying("PopUpNextWorldIn"); }
    /// Presses OK and lets the requested scene load.
    void press(const std::string& w) {
        // The click only runs the listeners, and a scene they ask for is loaded by the step after
        // it.
        ok(w).click();
        world.step();
    }
    std::string sceneNow() { return world.engine().activeSceneName(); }
};

TEST_F(Notices, NextWorldWindowFillsItsMessageAndLeadsOn) {
    struct Case {
        const char* name;
        int mode;
        std::string message;
        int pickerAfter; // loadLevelPicker after the press (it starts at 1)
    };
    const Case cases[] = {
        {.name = "into world 2", .mode = 1, .message = "On to the second kingdom", .pickerAfter = 2},
        {.name = "into world 3", .mode = 2, .message = "On to the third kingdom", .pickerAfter = 3},
        {.name = "all worlds done", .mode = 3, .message = "To be continued", .pickerAfter = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The press at the end of the former case left for the main menu, so the level scene has
        // to be built again.
        scene("JSGame", json::array({window("NextWorld", "NextWorldScript")}));
        // Starting from 1 shows whether the press wrote anything: mode 1 leaves 2, mode 2 leaves
        // 3, and mode 3 has no further world and leaves the 1.
        GeneralSettings::loadLevelPicker = 1;
        nextWorld().ShowWindow(c.mode);
        EXPECT_EQ(message("NextWorld"), c.message);
        EXPECT_TRUE(opening("NextWorld"));
        EXPECT_EQ(ok("NextWorld").listenerCount(), 1u);
        press("NextWorld");
        EXPECT_EQ(sceneNow(), "JSMainMenu");
        EXPECT_EQ(GeneralSettings::loadLevelPicker, c.pickerAfter);
    }
}

TEST_F(Notices, AnUnknownModeOnlyPlaysTheOpeningClip) {
    for (int mode : {0, 4, -1}) {
        SCOPED_TRACE(mode);
        nextWorld().ShowWindow(mode);
        EXPECT_EQ(message("NextWorld"), "as laid out");
        // Three calls in a row on the same window still add no listener, so the press after the
        // loop has nothing to run.
        EXPECT_EQ(ok("NextWorld").listenerCount(), 0u);
        EXPECT_TRUE(opening("NextWorld"));
    }
    press("NextWorld");
    EXPECT_EQ(sceneNow(), "JSGame") << "the OK button does nothing";
}

TEST_F(Notices, TryAgainLeadsToThePickerOfTheSameWorld) {
    GeneralSettings::loadLevelPicker = 0;
    // The number is the world to return to, so 2 gives picker 2, while mode 2 of the next-world
    // window gives 3.
    tryAgain().showWindow(2);
    EXPECT_EQ(message("TryAgain"), "Earn more stars");
    EXPECT_TRUE(opening("TryAgain"));
    press("TryAgain");
    EXPECT_EQ(sceneNow(), "JSMainMenu");
    EXPECT_EQ(GeneralSettings::loadLevelPicker, 2) << "world 2 itself, not world 3";
}

TEST_F(Notices, AWindowShownTwiceRunsBothListenersOnOnePress) {
    // A second showing adds its listener behind the first. The probes added in between record the
    // value after each one: the first writes 1, the second 3, so the last showing decides where
    // the menu opens.
    std::vector<int> seen;
    tryAgain().showWindow(1);
    ok("TryAgain").addListener([&] { seen.push_back(GeneralSettings::loadLevelPicker); });
    tryAgain().showWindow(3);
    ok("TryAgain").addListener([&] { seen.push_back(GeneralSettings::loadLevelPicker); });
    press("TryAgain");
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));

    scene("JSGame", json::array({window("NextWorld", "NextWorldScript")}));
    seen.clear();
    nextWorld().ShowWindow(1);
    ok("NextWorld").addListener([&] { seen.push_back(GeneralSettings::loadLevelPicker); });
    nextWorld().ShowWindow(2);
    ok("NextWorld").addListener([&] { seen.push_back(GeneralSettings::loadLevelPicker); });
    press("NextWorld");
    // The modes 1 and 2 lead to worlds 2 and 3, hence these numbers for the same pattern.
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
}

TEST_F(Notices, ListenersOutlivingTheirWindowDoNothing) {
    nextWorld().ShowWindow(1);
    // Only the script is destroyed, so the button and the listener added by ShowWindow remain. The
    // step lets the removal take effect before the press.
    world.engine().destroy(world.at("NextWorld").get<NextWorldScript>());
    world.step();
    GeneralSettings::loadLevelPicker = 0;
    press("NextWorld");
    // Mode 1 would have written 2 here, so the 0 shows that the leftover listener did nothing.
    EXPECT_EQ(GeneralSettings::loadLevelPicker, 0);
    EXPECT_EQ(sceneNow(), "JSGame");
}

} // namespace
