// The shipped main menu, driven by taps where its controls are drawn and by the back key, as a player
// drives it: every page and popup can be reached and left, and a level starts from its picker button.
#include "menus/MainMenuPopupManagerScript.hpp"
#include "platform/Poses.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"
#include "progress/SceneNames.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

using namespace reef;

namespace {

// Each test gets a new fixture and so its own booted game, already settled on the menu by the
// constructor. Tests act through tap() and backKey(), which settle again, so an expectation after
// either one reads a state that has had forty steps to come to rest.
class ShippedMenu : public ::testing::Test {
protected:
    ShippedMenu() { settle(); }

    void settle() { game.step(40); }
    // Taps the middle of a control as the screen shows it; fails when something else would take the tap.
    void tap(const std::string& path) {
        // The target is looked up by its full scene path on each tap, so nothing is held over from
        // a scene that a former tap has replaced.
        SceneObject& target = game.at(path);
        ScreenRect r;
        // An ASSERT leaves only this helper, not the calling test. After a failed tap the test
        // runs on, so the first reported failure is the one to read.
        ASSERT_TRUE(Poses::uiRect(target, game.engine().time().time, r)) << path << " is not on the screen";
        Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
        bool ui = false;
        SceneObject* hit = game.engine().hitTest(p, ui);
        // The hit object must be the target itself: a cover, or even a child of the control that
        // took the tap, fails here. An empty hit becomes "nothing", which keeps a null pointer
        // from being read.
        ASSERT_EQ(hit ? hit->path() : std::string("nothing"), path) << "the tap lands on something else";
        // Press and release share one point with no step between them, so the menu sees a plain
        // tap and no drag.
        game.engine().input().pointerDown(p);
        game.engine().input().pointerUp(p);
        settle();
    }
    void backKey() {
        game.engine().input().pressKey(27);
        game.engine().input().releaseKey(27);
        settle();
    }
    MainMenuPopupManagerScript& popups() {
        // Fetched anew on each call, because a reset or a level picker request reopens the menu
        // scene and a kept reference could outlive its object.
        return *game.at("MainMenuPopupManager").get<MainMenuPopupManagerScript>();
    }
    // Reads the state through the parents, so a child of a hidden page counts as hidden even when
    // its own flag is on.
    bool shown(const std::string& path) { return game.at(path).activeInHierarchy(); }
    std::string text(const std::string& path) { return game.at(path).get<Text>()->text; }

    test::BootedGame game;
};

const std::string picker = "Canvas/LevelPicker";
// Ends in a slash so that a cell such as "Level01/Button" can be appended directly, while `picker`
// needs the slash added by its user.
const std::string grid1 = "Canvas/LevelPicker/WorldsHolder/World1/Page/Grid/";

} // namespace

TEST_F(ShippedMenu, OpensOnTheMainPageWithItsTexts) {
    ASSERT_EQ(game.engine().activeSceneName(), SceneNames::mainMenu);
    EXPECT_TRUE(popups().mainOn);
    EXPECT_TRUE(shown("Canvas/MainPage"));
    EXPECT_FALSE(shown(picker));
    EXPECT_FALSE(shown("Canvas/Shop"));
    // No window has been opened yet, so these two texts have to be filled in when the menu starts
    // and not when their windows open.
    EXPECT_EQ(text("Canvas/Settings/Window/ResetQuestion/ResetText"), GeneralSettings::resetText);
    EXPECT_EQ(text("Canvas/NoStars/Window/Text"), GeneralSettings::lockedWorld);
}

TEST_F(ShippedMenu, PlayOpensTheLevelPickerOfAFreshStore) {
    tap("Canvas/MainPage/ButtonStart");
    EXPECT_TRUE(shown(picker));
    EXPECT_EQ(text(picker + "/WorldName"), "Sea 1");
    // The earned count is padded to two digits, so a store without stars reads "00" before the
    // slash.
    EXPECT_EQ(text(picker + "/WorldStars"), "00/81");
    EXPECT_TRUE(shown(grid1 + "Level01/Button/EmptyStars"));
    EXPECT_FALSE(shown(grid1 + "Level01/Button/LockLevel"));
    EXPECT_TRUE(shown(grid1 + "Level02/Button/LockLevel"));

    tap(picker + "/ButtonRight");
    EXPECT_EQ(text(picker + "/WorldName"), "Sea 2");
    // A level button of a locked world still takes the tap, but the answer is the no-stars popup
    // instead of a level.
    tap("Canvas/LevelPicker/WorldsHolder/World2/Page/Grid/Level01/Button");
    EXPECT_TRUE(popups().noStarsOn) << "world 2 is still locked";
    tap("Canvas/NoStars/Window/ButtonOk");
    EXPECT_FALSE(shown("Canvas/NoStars"));
    tap(picker + "/ButtonLeft");

    // Only level 1 of world 1 is open in a fresh store. Its tap must both change the scene and
    // leave world 1, level 1 in the static settings.
    tap(grid1 + "Level01/Button");
    game.step();
    EXPECT_EQ(game.engine().activeSceneName(), SceneNames::level);
    EXPECT_EQ(GeneralSettings::worldNumber, 1);
    EXPECT_EQ(GeneralSettings::levelNumber, 1);
}

TEST_F(ShippedMenu, BackKeyLeavesEachPageAndTheMainPageTakesTapsAgain) {
    tap("Canvas/MainPage/ButtonStart");
    backKey();
    EXPECT_TRUE(popups().mainOn);
    tap("Canvas/MainPage/ButtonShop");
    EXPECT_TRUE(popups().shopOn);
    // The video button is pressed inside the shop to show that a single back key still leads from
    // there to the main page.
    tap("Canvas/Shop/ButtonWatchVideo");
    backKey();
    EXPECT_TRUE(popups().mainOn);
    EXPECT_FALSE(popups().shopOn);
    // The second tap on the start button is the real check of the test's name: tap() fails if a
    // page that was left still lies over the main page.
    tap("Canvas/MainPage/ButtonStart");
    EXPECT_TRUE(popups().levelsOn);
    tap(picker + "/ButtonBack");
    EXPECT_TRUE(popups().mainOn);
    EXPECT_FALSE(shown(picker));
}

TEST_F(ShippedMenu, PopupsOpenAndCloseFromTheirButtons) {
    tap("Canvas/MainPage/ButtonInfo");
    EXPECT_TRUE(popups().infoOn);
    tap("Canvas/Info/Window/ButtonClose");
    EXPECT_FALSE(shown("Canvas/Info"));

    tap("Canvas/MainPage/ButtonSettings");
    tap("Canvas/Settings/Window/ButtonReset");
    EXPECT_TRUE(popups().resetOn);
    tap("Canvas/Settings/Window/ResetQuestion/ButtonNo");
    EXPECT_FALSE(popups().resetOn);
    // The question was answered with No, so this back key has only the settings window left to
    // close. The next one then reaches the main page, where it opens the exit question.
    backKey();
    EXPECT_FALSE(shown("Canvas/Settings"));

    backKey();
    EXPECT_TRUE(popups().exitOn) << "the back key on the main page asks whether to quit";
    tap("Canvas/Exit/Window/ButtonNo");
    EXPECT_FALSE(shown("Canvas/Exit"));
    tap("Canvas/MainPage/ButtonExit");
    tap("Canvas/Exit/Window/ButtonYes");
    // Quitting is read back as a request on the app, which lets the test process carry on to its
    // end.
    EXPECT_TRUE(game.engine().app().quitRequested());
}

TEST_F(ShippedMenu, SettingsReopenWithoutAResetQuestionLeftFromTheBackKey) {
    const std::string question = "Canvas/Settings/Window/ResetQuestion";
    tap("Canvas/MainPage/ButtonSettings");
    EXPECT_FALSE(shown(question));
    tap("Canvas/Settings/Window/ButtonReset");
    EXPECT_TRUE(shown(question));
    // The first back key takes away only the question and the second closes the settings window,
    // so two are needed from here.
    backKey();
    EXPECT_FALSE(popups().resetOn);
    backKey();
    EXPECT_FALSE(shown("Canvas/Settings"));
    tap("Canvas/MainPage/ButtonSettings");
    EXPECT_TRUE(popups().settingsOn);
    EXPECT_FALSE(shown(question)) << "the question shows only after its own button";
}

TEST_F(ShippedMenu, ResettingFromTheSettingsKeepsTheCoinsAndReopensTheMenu) {
    // Both values are set after the menu has opened, so the reset has something to clear and
    // something to keep: the 3 stars must become 0 and the 4321 coins must stay.
    GeneralSettings::World1Stars[0] = 3;
    GeneralSettings::totalCoins = 4321;
    tap("Canvas/MainPage/ButtonSettings");
    tap("Canvas/Settings/Window/ButtonReset");
    tap("Canvas/Settings/Window/ResetQuestion/ButtonYes");
    // The scene had this name before the tap too, so it is the cleared star slot below that shows
    // the reset has run.
    EXPECT_EQ(game.engine().activeSceneName(), SceneNames::mainMenu);
    EXPECT_EQ(GeneralSettings::World1Stars[0], 0);
    EXPECT_EQ(GeneralSettings::totalCoins, 4321);
    EXPECT_FALSE(GeneralSettings::restart) << "the reopened menu clears the reset flag";
}

TEST_F(ShippedMenu, SoundAndMusicSwitchesFollowTheSettings) {
    tap("Canvas/MainPage/Footer/ButtonSound");
    // The switches start at 1 and each tap flips them, so one tap gives 0 and the second music tap
    // gives 1 again.
    EXPECT_EQ(GeneralSettings::soundOn, 0);
    tap("Canvas/MainPage/Footer/ButtonMusic");
    EXPECT_EQ(GeneralSettings::musicOn, 0);
    tap("Canvas/MainPage/Footer/ButtonMusic");
    EXPECT_EQ(GeneralSettings::musicOn, 1);
}

TEST_F(ShippedMenu, OpensOnARequestedLevelPicker) {
    // A 0 in the first slot makes world 2's first level playable. Without it the same tap would
    // open the no-stars popup, as it does in a fresh store.
    GeneralSettings::World2Stars[0] = 0;
    game.at("GeneralSettings").get<GeneralSettings>()->ShowLevelPickerForWorld(2);
    settle();
    EXPECT_TRUE(popups().levelsOn);
    EXPECT_FALSE(shown("Canvas/MainPage"));
    EXPECT_EQ(text(picker + "/WorldName"), "Sea 2");
    tap("Canvas/LevelPicker/WorldsHolder/World2/Page/Grid/Level01/Button");
    game.step();
    EXPECT_EQ(game.engine().activeSceneName(), SceneNames::level);
    EXPECT_EQ(GeneralSettings::worldNumber, 2);
    // The request for world 2 is used up by now, so a later entry to the menu is not sent to the
    // picker by it.
    EXPECT_EQ(GeneralSettings::loadLevelPicker, 0);
}

TEST(ShippedMenuLayout, FitsTheTitleAndFooterToTheScreenShape) {
    struct Case {
        const char* name;
        int width, height;
        float headerScale;
    } cases[] = {{.name = "9:16 phone", .width = 720, .height = 1280, .headerScale = 1.0f},
                 {.name = "4:3 tablet", .width = 1440, .height = 1080, .headerScale = 0.8f},
                 {.name = "16:9 landscape", .width = 1920, .height = 1080, .headerScale = 0.7f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every shape gets its own game, which is why this test does without the fixture: the size
        // has to be set before the steps that lay out the menu.
        test::BootedGame game;
        game.engine().setScreenSize(c.width, c.height);
        game.step(5);
        ASSERT_EQ(game.engine().activeSceneName(), SceneNames::mainMenu);
        EXPECT_FLOAT_EQ(game.at("Canvas/MainPage/Title").transform.localScale().x, c.headerScale);
        EXPECT_FLOAT_EQ(game.at("Canvas/MainPage/Footer").transform.localScale().y, c.headerScale);
        // The sea behind the menu spans the camera's visible width.
        float visible = 2.0f * 6.4f * static_cast<float>(c.width) / static_cast<float>(c.height);
        // The visible height is 2 * 6.4 = 12.8 units. At 720 by 1280 the width is 12.8 * 0.5625 =
        // 7.2, which gives scale 1; at 1440 by 1080 it is about 17.07, which gives about 2.37.
        EXPECT_FLOAT_EQ(game.at("Background").transform.localScale().x, visible / 7.2f);
    }
}
