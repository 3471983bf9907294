/*
 * Drives a MenuManager over a canvas that is built from JSON, without the shipped scene. A test
 * sets the static progress values first, then calls load(), because the manager reads them as the
 * scene starts. After that it calls the manager directly and reads the result from the objects'
 * active flags, the Menu open states, the animators' current clips and the log. Being active and
 * being open are checked apart, since a panel can be closed and still be active.
 */
#include "menus/MenuManager.hpp"

#include "menus/Menu.hpp"
#include "menus/ResultsFixture.hpp"
#include "menus/WorldChange.hpp"
#include "platform/Animation.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/RectTransform.hpp"
#include "progress/GeneralSettings.hpp"

#include <gtest/gtest.h>

using namespace reef;
using namespace reef::test;
using nlohmann::json;

namespace {

/// A panel: a Menu and an animator whose "IsOpen" plays "Open" or "Close", laid out off its parent's edges.
json panel(const std::string& name) {
    // The panel is anchored to the whole of its parent but shifted and made 100 by 120 smaller.
    // These uneven values give PanelsFillTheirParentOnceCreated something to see corrected.
    return node(
        name,
        {{{"type", "RectTransform"},
          {"anchorMin", {0, 0}},
          {"anchorMax", {1, 1}},
          {"anchoredPosition", {30, -40}},
          {"sizeDelta", {-100, -120}}},
         {{"type", "Animator"},
          {"parameters", json::array({{{"name", "IsOpen"}}})},
          {"states", json::array({{{"parameter", "IsOpen"}, {"value", true}, {"clip", clip("Open")}},
                                  {{"parameter", "IsOpen"}, {"value", false}, {"clip", clip("Close")}}})}},
         {{"type", "Menu"}}});
}

json popup(const std::string& name, bool active = true) {
    // A popup has the "IsOpen" parameter but no states and no Menu, so tests read the parameter
    // itself and not a clip.
    json p = node(name, {{{"type", "Animator"}, {"parameters", json::array({{{"name", "IsOpen"}}})}}});
    p["active"] = active;
    return p;
}

// "Canvas" of a menu scene: the main page it starts on, eleven start-hidden panels (slot 0 the level picker,
// slots 9 and 10 the map bottom and story), two secondary popups, the switches and the ad bridge.
class Panels : public WithProgress {
protected:
    // The clips and sprites are registered before any load(), since the scene JSON refers to them
    // by name only.
    void SetUp() override {
        WithProgress::SetUp();
        for (const char* c : {"Open", "Close", "Wave"})
            addClip(world, c, 0.5f);
        for (const char* s : {"soundOff", "soundOn", "musicOff", "musicOn"})
            addSprite(world, s);
    }
    // A switch value is the index into its picture list: entry 0 is the off picture and entry 1
    // the on picture. A test can pass a shorter sound list to leave a value without a picture.
    void load(json soundButtons = json::array({{{"sprite", "soundOff"}}, {{"sprite", "soundOn"}}})) {
        // The order here is the slot number in disabledObjects. A name inserted before "MapBottom"
        // would move it and "Story" away from slots 9 and 10, where the manager looks for them.
        static const char* hidden[] = {"LevelPicker", "Shop", "P2", "P3",        "P4",   "P5",
                                       "P6",          "P7",   "P8", "MapBottom", "Story"};
        // The main page is a child of the canvas but has no slot of its own, because it is the
        // panel the manager starts on.
        json children = json::array({panel("MainPage")});
        json slots = json::array();
        for (const char* h : hidden) {
            children.push_back(panel(h));
            slots.push_back(refTo(std::string("Canvas/") + h));
        }
        children.push_back(popup("Settings"));
        children.push_back(popup("Info", false));
        // This animator is apart from the panels. PlayAnimation("Wave") has to reach it through
        // the manager's menuAnimator reference.
        children.push_back(node(
            "MenuAnim",
            {{{"type", "Animator"},
              {"states", json::array({{{"parameter", "Wave"}, {"value", true}, {"clip", clip("Wave")}}})}}}));
        children.push_back(node("Sound", {{{"type", "Image"}}, {{"type", "Button"}}}));
        children.push_back(node("Music", {{{"type", "Image"}}, {{"type", "Button"}}}));
        json manager = {{"type", "MenuManager"},
                        {"CurrentMenu", refTo("Canvas/MainPage")},
                        {"disabledObjects", slots},
                        {"SoundButtons", soundButtons},
                        {"MusicButtons", json::array({{{"sprite", "musicOff"}}, {{"sprite", "musicOn"}}})},
                        {"Sound", refTo("Canvas/Sound")},
                        {"Music", refTo("Canvas/Music")},
                        {"menuAnimator", refTo("Canvas/MenuAnim")}};
        // The counter gives every load in a test its own scene name, Menu0, then Menu1 and so on.
        scene("Menu" + std::to_string(loads++),
              json::array({node("TavorindCMS", {{{"type", "TavorindCMS"}}}),
                           node("Canvas", json::array({manager}), children)}));
        // The step lets the new components start, so that the manager has hidden its slots and
        // chosen its first panel before a test looks.
        world.step();
    }
    MenuManager& manager() { return *world.at("Canvas").get<MenuManager>(); }
    SceneObject& at(const std::string& name) { return world.at("Canvas/" + name); }
    Menu& menu(const std::string& name) { return *at(name).get<Menu>(); }
    Animator& animator(const std::string& name) { return *at(name).get<Animator>(); }
    // An image without a sprite reads as "none", so a button whose picture was never set can be
    // compared like the others.
    std::string picture(const std::string& name) {
        SpriteRef s = at(name).get<Image>()->sprite;
        return s ? s->name : "none";
    }

    int loads = 0;
};

TEST_F(Panels, EnteringWithoutAPickerHidesThePanelsAndOpensTheStartingPage) {
    GeneralSettings::loadLevelPicker = 0;
    // The 3 is a marker: with loadLevelPicker at 0, entering the menu must not write to the shown
    // world.
    WorldChange::shownWorld = 3;
    load();
    for (const char* h : {"LevelPicker", "Shop", "P5", "MapBottom", "Story"})
        EXPECT_FALSE(at(h).activeSelf()) << h;
    EXPECT_TRUE(at("MainPage").activeSelf());
    EXPECT_TRUE(menu("MainPage").IsOpen());
    EXPECT_EQ(manager().currentMenu(), &menu("MainPage"));
    EXPECT_EQ(WorldChange::shownWorld, 3) << "no picker asked for: the carousel is left alone";
}

TEST_F(Panels, EnteringForAPickerOpensItInsteadOfTheMainPage) {
    GeneralSettings::loadLevelPicker = 2;
    load();
    EXPECT_EQ(manager().currentMenu(), &menu("LevelPicker"));
    EXPECT_TRUE(at("LevelPicker").activeSelf());
    EXPECT_TRUE(menu("LevelPicker").IsOpen());
    EXPECT_FALSE(at("MainPage").activeSelf());
    // The picker and the main page trade places: slot 0 held the picker and now holds the main
    // page, so the page can still be reached through the slot.
    EXPECT_EQ(manager().disabledObjects[0].get(), &at("MainPage"));
    EXPECT_EQ(WorldChange::shownWorld, 2);
}

TEST_F(Panels, PanelsFillTheirParentOnceCreated) {
    load();
    // A panel hidden at the start is created when it is first shown.
    manager().ShowMenu(&at("Shop"));
    for (const char* p : {"MainPage", "Shop"}) {
        SCOPED_TRACE(p);
        const RectTransform* rect = at(p).get<RectTransform>();
        // With the anchors at the parent's corners, four zero offsets mean that the panel's edges
        // lie exactly on the parent's.
        EXPECT_EQ(rect->offsetMin().x, 0);
        EXPECT_EQ(rect->offsetMin().y, 0);
        EXPECT_EQ(rect->offsetMax().x, 0);
        EXPECT_EQ(rect->offsetMax().y, 0);
    }
}

TEST_F(Panels, ShowMenuClosesTheCurrentPanelAndOpensTheNext) {
    load();
    manager().ShowMenu(&at("Shop"));
    EXPECT_FALSE(menu("MainPage").IsOpen());
    EXPECT_TRUE(at("MainPage").activeSelf()) << "a closed panel plays out and stays active";
    EXPECT_TRUE(at("Shop").activeSelf());
    EXPECT_TRUE(menu("Shop").IsOpen());
    EXPECT_EQ(manager().currentMenu(), &menu("Shop"));
    // The closing is seen in the clip as well as in the flag: with "IsOpen" false the animator
    // moves to "Close".
    EXPECT_EQ(animator("MainPage").current->name, "Close");
}

TEST_F(Panels, ShowMenuOnTheCurrentPanelClosesAndReopensIt) {
    load();
    // Ten steps put the start of the first opening in the past. Without them the start time would
    // equal the present time even if nothing were played again.
    world.step(10);
    const double now = world.engine().time().time;
    ASSERT_LT(animator("MainPage").startTime, now);
    manager().ShowMenu(&at("MainPage"));
    EXPECT_TRUE(menu("MainPage").IsOpen());
    EXPECT_EQ(animator("MainPage").current->name, "Open");
    EXPECT_EQ(animator("MainPage").startTime, now) << "the opening plays again, so it was closed first";
}

TEST_F(Panels, SecondaryPanelsOpenAndCloseByTheirAnimator) {
    load();
    manager().PlayOpenAnimation(&at("Info"));
    EXPECT_TRUE(at("Info").activeSelf()) << "an inactive popup is activated first";
    EXPECT_TRUE(animator("Info").getBool("IsOpen"));
    // openObject remembers the one open popup. It goes from Info to Settings and is then emptied
    // by the second call for Settings, which works as a toggle.
    EXPECT_EQ(manager().openObject.get(), &at("Info"));

    manager().PlayOpenAnimation(&at("Settings"));
    EXPECT_FALSE(animator("Info").getBool("IsOpen")) << "opening another closes the open one";
    EXPECT_TRUE(animator("Settings").getBool("IsOpen"));

    manager().PlayOpenAnimation(&at("Settings"));
    EXPECT_FALSE(animator("Settings").getBool("IsOpen")) << "a second open of the same panel closes it";
    EXPECT_FALSE(manager().openObject);
    EXPECT_TRUE(at("Settings").activeSelf());
}

TEST_F(Panels, MapBottomHidesTheCurrentPanelAndStoryOnlyClosesIt) {
    load();
    manager().ShowMenuMapBottom();
    // Unlike ShowMenu, which leaves the old panel active while it closes, this call deactivates it
    // at once.
    EXPECT_FALSE(at("MainPage").activeSelf());
    EXPECT_TRUE(at("MapBottom").activeSelf());
    EXPECT_TRUE(menu("MapBottom").IsOpen());
    EXPECT_EQ(manager().currentMenu(), &menu("MapBottom"));

    manager().ShowMenuStory();
    // The story call closes the map panel but keeps it active, so both panels are active at this
    // point and neither is open.
    EXPECT_TRUE(at("MapBottom").activeSelf());
    EXPECT_FALSE(menu("MapBottom").IsOpen());
    EXPECT_TRUE(at("Story").activeSelf());
    EXPECT_FALSE(menu("Story").IsOpen()) << "the story panel is shown without opening it";
}

TEST_F(Panels, SlotsThatAreNotThereChangeNothing) {
    load();
    // Nine entries leave slots 0 to 8, so both slot 9 and slot 10 are out of range. Each call must
    // then return before it touches the current panel.
    manager().disabledObjects.resize(9);
    manager().ShowMenuMapBottom();
    manager().ShowMenuStory();
    EXPECT_TRUE(at("MainPage").activeSelf());
    EXPECT_TRUE(menu("MainPage").IsOpen());
    EXPECT_EQ(manager().currentMenu(), &menu("MainPage"));
    EXPECT_TRUE(Log::contains("MenuManager: Canvas has no panel in disabledObjects[9]"));
}

TEST_F(Panels, ScenesLoadOnlyByAKnownName) {
    struct Case {
        const char* name;
        std::string scene;
        bool loads;
        std::string line;
    };
    const Case cases[] = {
        {.name = "empty name", .scene = "", .loads = false, .line = "Can't load scene: Level name to set"},
        {.name = "unknown name",
         .scene = "Atlantis",
         .loads = false,
         .line = "Can't load scene: 'Atlantis' is not in the build list"},
        {.name = "known name", .scene = "JSMainMenu", .loads = true, .line = ""},
    };
    load();
    for (bool async : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (async ? " (async)" : ""));
            // Empties the log, so that a line found below comes from this case and not from an
            // earlier one or from load().
            Log::take();
            if (async)
                manager().LoadSceneAsync(c.scene);
            else
                manager().LoadScene(c.scene);
            // A load is only requested here and happens on the next step, so a refused name shows
            // as no pending load.
            EXPECT_EQ(world.engine().sceneLoadPending(), c.loads);
            if (!c.line.empty())
                EXPECT_TRUE(Log::contains(c.line));
            else
                EXPECT_TRUE(Log::take().empty());
            // The accepted load replaces the scene that holds the manager. One step lets it
            // happen, then load() builds a new canvas for the cases that follow.
            if (c.loads) {
                world.step();
                load();
            }
        }
}

TEST_F(Panels, SwitchPicturesFollowTheSwitches) {
    GeneralSettings::soundOn = 1;
    GeneralSettings::musicOn = 0;
    load();
    EXPECT_EQ(picture("Sound"), "soundOn");
    EXPECT_EQ(picture("Music"), "musicOff");
    // The toggle changes the stored switch and the picture together: sound goes from 1 to 0, so
    // the picture moves from entry 1 to entry 0.
    manager().ToggleSound();
    EXPECT_EQ(GeneralSettings::soundOn, 0);
    EXPECT_EQ(picture("Sound"), "soundOff");
    manager().ToggleMusic();
    EXPECT_EQ(GeneralSettings::musicOn, 1);
    EXPECT_EQ(picture("Music"), "musicOn");
}

TEST_F(Panels, ASwitchValueWithoutAPictureLeavesTheButtonAsItIs) {
    GeneralSettings::soundOn = 1;
    // With one picture in the list, switch value 1 is past its end: the button keeps its empty
    // image and the log names the value.
    load(json::array({{{"sprite", "soundOff"}}}));
    EXPECT_EQ(picture("Sound"), "none");
    EXPECT_TRUE(Log::contains("MenuManager: no sound picture for switch value 1"));
    // A stored 7 is neither on nor off. The toggle must turn it into 0, where subtracting it from
    // 1 would give -6.
    GeneralSettings::soundOn = 7;
    EXPECT_NO_FATAL_FAILURE(manager().ToggleSound());
    EXPECT_EQ(GeneralSettings::soundOn, 0);
    EXPECT_EQ(picture("Sound"), "soundOff");
}

TEST_F(Panels, TriggersAndTheBannerGoWhereTheyBelong) {
    load();
    manager().PlayAnimation("Wave");
    EXPECT_EQ(animator("MenuAnim").current->name, "Wave");
    // Drops the host calls made while the scene was loading, so that the count of one below
    // belongs to HideBanner alone.
    world.engine().takeHostCalls();
    manager().HideBanner();
    const auto calls = world.engine().takeHostCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "hideBanner");
}

TEST_F(Panels, MenuClosesItselfAndHidesObjectsByName) {
    load();
    manager().CloseMenu(&menu("MainPage"));
    EXPECT_FALSE(menu("MainPage").IsOpen());
    // The cast gives the null the type of a Menu pointer. This call and the unknown name below
    // have no expectation of their own: they must simply pass without a crash.
    manager().CloseMenu(static_cast<Menu*>(nullptr));
    menu("MainPage").DisableObject("Settings");
    EXPECT_FALSE(at("Settings").activeSelf());
    menu("MainPage").DisableObject("Nothing here");
    // Resetting a menu deactivates the object it sits on, here the main page itself.
    menu("MainPage").ResetObject();
    EXPECT_FALSE(at("MainPage").activeSelf());
}

} // namespace
