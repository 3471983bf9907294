/*
 * Checks the popup manager of the main menu: which page and popup flags it sets, which clips it
 * plays, and what the back key does in each situation. MenuRig builds a reduced menu scene and
 * hands out the running manager, and the tests call its methods or press the back key, then
 * compare flags, clips and object states. Values that the manager reads as it starts, such as the
 * GeneralSettings fields and the privacy address, must be set before load(). The timing checks
 * rest on clips of 0.4 s and steps of 0.02 s, so a clip has played out after 20 steps.
 */
#include "menus/MainMenuPopupManagerScript.hpp"

#include "menus/MenuManager.hpp"
#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

using namespace reef;
using nlohmann::json;

namespace {

json ref(const std::string& path) {
    return {{"ref", path}};
}

// Describes a popup object with an Animation that lists the given clips. It is inactive unless
// told otherwise, which is the state of a closed popup, and the clip names must be among those
// that MenuRig registers.
json popup(const std::string& name, std::initializer_list<const char*> clips, bool active = false) {
    json list = json::array();
    for (const char* c : clips)
        list.push_back({{"clip", c}});
    return {{"name", name},
            {"active", active},
            {"components", json::array({{{"type", "Animation"}, {"clips", list}}})}};
}

// Describes a menu page with the Animator parameter IsOpen.
json page(const std::string& name) {
    return {{"name", name},
            {"components",
             json::array({{{"type", "Menu"}},
                          {{"type", "Animator"}, {"parameters", json::array({{{"name", "IsOpen"}}})}}})}};
}

// A main menu cut down to what the popup manager touches: three pages under "Canvas" with its menu
// manager, the popups with their clips, the texts, the exit button and the ad bridge.
class MenuRig {
public:
    // Registers the clips with the engine before a scene refers to them. They share one length, so
    // the same step counts fit each popup.
    MenuRig() {
        for (const char* c :
             {"InfoIn", "InfoOut", "SettingsIn", "SettingsOut", "SettingsResetOut", "SettingsResetIn",
              "ExitIn", "ExitOut", "PopUpNextWorldIn", "PopUpNextWorldOut"}) {
            Clip clip;
            clip.name = c;
            clip.length = clipLength;
            w.engine().assets().addClip(clip);
        }
    }

    // Builds the scene and starts it. This is separate from the constructor so that a test can
    // first change the settings and privacyUrl.
    void load() {
        // Unlike the other popups, the shop's notice starts active, and it stays active after
        // closing. Its text begins as "before", which lets a test see that nothing has been
        // written yet.
        json notice = popup("ShopNotice", {"PopUpNextWorldIn", "PopUpNextWorldOut"}, true);
        notice["children"] = json::array(
            {{{"name", "PopUpNextWorld"},
              {"children",
               json::array({{{"name", "TextNextWorld"},
                             {"components", json::array({{{"type", "Text"}, {"text", "before"}}})}}})}}});
        json shop = page("Shop");
        shop["children"] = json::array({notice});
        json text = json::array({{{"type", "Text"}}});
        // These references are paths into the tree built below, so renaming or moving an object
        // there means changing its path here too.
        json manager = {{"type", "MainMenuPopupManagerScript"},
                        {"MainMenu", ref("Canvas/MainPage")},
                        {"Settings", ref("Canvas/Settings")},
                        {"Info", ref("Canvas/Info")},
                        {"Exit", ref("Canvas/Exit")},
                        {"NoStars", ref("Canvas/NoStars")},
                        {"NoInternet", ref("Canvas/NoInternet")},
                        {"ShopNotice", ref("Canvas/Shop/ShopNotice")},
                        {"ResetText", ref("Texts/Reset")},
                        {"NoStarsText", ref("Texts/NoStars")},
                        {"NoInternetText", ref("Texts/NoInternet")},
                        {"ExitButton", ref("Texts/ExitButton")},
                        {"privacyPolicyUrl", privacyUrl}};
        w.loadScene(
            "JSMainMenu",
            json::array(
                {{{"name", "EventSystem"},
                  {"components", json::array({{{"type", "EventSystem"}}, {{"type", "Input"}}})}},
                 {{"name", "TavorindCMS"}, {"components", json::array({{{"type", "TavorindCMS"}}})}},
                 {{"name", "MainMenuPopupManager"}, {"components", json::array({manager})}},
                 {{"name", "Texts"},
                  {"children", json::array({{{"name", "Reset"}, {"components", text}},
                                            {{"name", "NoStars"}, {"components", text}},
                                            {{"name", "NoInternet"}, {"components", text}},
                                            {{"name", "ExitButton"},
                                             {"components", json::array({{{"type", "Button"}}})}}})}},
                 {{"name", "Canvas"},
                  {"components", json::array({{{"type", "MenuManager"},
                                               {"CurrentMenu", ref("Canvas/MainPage")},
                                               {"disabledObjects", json::array({ref("Canvas/LevelPicker"),
                                                                                ref("Canvas/Shop")})}}})},
                  {"children",
                   json::array({page("MainPage"), page("LevelPicker"), shop,
                                popup("Info", {"InfoIn", "InfoOut"}),
                                popup("Settings",
                                      {"SettingsIn", "SettingsOut", "SettingsResetOut", "SettingsResetIn"}),
                                popup("Exit", {"ExitIn", "ExitOut"}),
                                popup("NoStars", {"PopUpNextWorldIn", "PopUpNextWorldOut"}),
                                popup("NoInternet", {"PopUpNextWorldIn", "PopUpNextWorldOut"})})}}}),
            1);
        // The manager does its start work in this step, so m is fetched from a menu that is
        // already running.
        w.step();
        m = w.at("MainMenuPopupManager").get<MainMenuPopupManagerScript>();
    }

    // The key goes down and up before the step, so the menu meets one complete press per call.
    void backKey() {
        w.engine().input().pressKey(27);
        w.engine().input().releaseKey(27);
        w.step();
    }
    Animation& anim(const std::string& path) { return *w.at(path).get<Animation>(); }
    bool playing(const std::string& path, const char* clip) { return anim(path).isPlaying(clip); }
    // Gives an empty string if the Animation has no current clip, which is how a test sees that
    // nothing was played on a popup.
    std::string lastClip(const std::string& path) {
        ClipRef c = anim(path).current;
        return c ? c->name : "";
    }
    std::string textAt(const std::string& path) { return w.at(path).get<Text>()->text; }
    // The result is meant for comparing with the address of a page object.
    SceneObject* currentPage() { return w.at("Canvas").get<MenuManager>()->CurrentMenu.get(); }

    static constexpr float clipLength = 0.4f;
    std::string privacyUrl = "https://reefhunt.example/privacy";
    test::TestWorld w;
    // Null until load() has run. The object belongs to the scene, so the rig does not delete it.
    MainMenuPopupManagerScript* m = nullptr;
};

// Gives a TEST_F the rig's members directly. The table tests use MenuRig by itself, because they
// need a new one for each case.
class PopupMenu : public ::testing::Test, public MenuRig {};

} // namespace

TEST_F(PopupMenu, StartShowsTheBannerFillsTheTextsAndOpensTheMainPage) {
    // Set first, so that finding it false later proves that the menu's start cleared it.
    GeneralSettings::restart = true;
    load();
    EXPECT_TRUE(m->mainOn);
    EXPECT_FALSE(m->levelsOn);
    EXPECT_FALSE(GeneralSettings::restart) << "the menu's start clears the reset flag";
    EXPECT_EQ(textAt("Texts/Reset"), GeneralSettings::resetText);
    EXPECT_EQ(textAt("Texts/NoStars"), GeneralSettings::lockedWorld);
    EXPECT_EQ(textAt("Texts/NoInternet"), GeneralSettings::noInternetConnection);
    bool banner = false;
    // Looks through all calls, since the banner request need not be the first. The method name and
    // the presence of an argument are tested before args[0] is read.
    for (const auto& call : w.engine().takeHostCalls())
        banner = banner || (call.method == "showBanner" && !call.args.empty() &&
                            std::get<std::string>(call.args[0]) == GeneralSettings::cms_banner_action);
    EXPECT_TRUE(banner) << "the menu asks for its banner advert";

    EXPECT_TRUE(w.engine().clickUi(&w.at("Texts/ExitButton")));
    EXPECT_TRUE(w.engine().app().quitRequested()) << "the exit button quits";
}

// A stored request for a picker takes the place of the main page: levelsOn is set and mainOn is
// not.
TEST_F(PopupMenu, StartingOnARequestedLevelPickerSetsOnlyItsFlag) {
    GeneralSettings::loadLevelPicker = 2;
    load();
    EXPECT_TRUE(m->levelsOn);
    EXPECT_FALSE(m->mainOn);
}

TEST_F(PopupMenu, ClosingPlaysTheClipAndSwitchesThePopupOffWhenItHasPlayedOut) {
    load();
    m->showExit();
    EXPECT_TRUE(w.at("Canvas/Exit").activeSelf());
    EXPECT_TRUE(playing("Canvas/Exit", "ExitIn"));
    // The flag drops at once, while the object has to stay active until its closing clip has been
    // seen to the end.
    m->closeExit();
    EXPECT_FALSE(m->exitOn);
    EXPECT_TRUE(playing("Canvas/Exit", "ExitOut"));
    w.step(19); // 0.38 s of the 0.4 s clip
    EXPECT_TRUE(w.at("Canvas/Exit").activeSelf()) << "still playing out";
    // 21 steps make 0.42 s, just past the clip's 0.4 s.
    w.step(2);
    EXPECT_FALSE(w.at("Canvas/Exit").activeSelf()) << "switched off after the clip's length";
}

TEST_F(PopupMenu, PopupReopenedWhileItsClosingClipPlaysStaysOn) {
    load();
    // Three quick back presses: the exit question opens, closes and opens again within the 0.4 s clip.
    backKey();
    backKey();
    EXPECT_FALSE(m->exitOn);
    backKey();
    EXPECT_TRUE(m->exitOn);
    // 30 steps are 0.6 s, longer than the 0.4 s clip. A switch-off left over from the first close
    // would have struck by now and hidden the reopened popup.
    w.step(30);
    EXPECT_TRUE(w.at("Canvas/Exit").activeSelf()) << "the earlier close no longer switches it off";
    backKey();
    w.step(30);
    EXPECT_FALSE(w.at("Canvas/Exit").activeSelf()) << "a later close still does";
}

TEST_F(PopupMenu, OpeningAnOpenPopupOrClosingAClosedOneIsIgnored) {
    load();
    m->showInfo();
    // If the second showInfo started the clip again, the start time would have moved by the 0.1 s
    // of the five steps in between.
    double started = anim("Canvas/Info").startTime;
    w.step(5);
    m->showInfo();
    EXPECT_EQ(anim("Canvas/Info").startTime, started) << "InfoIn plays once";
    m->closeNoStars();
    EXPECT_FALSE(w.at("Canvas/NoStars").activeSelf());
    EXPECT_EQ(lastClip("Canvas/NoStars"), "") << "nothing plays on a closed popup";
}

TEST_F(PopupMenu, ClosingSettingsTakesTheResetQuestionWithIt) {
    load();
    // Asked for too early on purpose: while settings is closed the call must leave resetOn false,
    // and the same call works once settings is open.
    m->showReset();
    EXPECT_FALSE(m->resetOn) << "the reset question needs the settings popup";
    m->showSettings();
    m->showReset();
    EXPECT_TRUE(m->resetOn);
    EXPECT_TRUE(playing("Canvas/Settings", "SettingsResetOut"));
    m->closeSettings();
    EXPECT_FALSE(m->settingsOn);
    EXPECT_FALSE(m->resetOn);
    // Closing settings clears both flags with a single clip. SettingsResetIn, which plays when the
    // question alone is closed, must not replace SettingsOut here.
    EXPECT_EQ(lastClip("Canvas/Settings"), "SettingsOut") << "only the popup's own clip plays";
}

// Each case arranges the menu, presses the back key once and checks the result. Together they fix
// the order of precedence: an open popup closes before the page changes, and the reset question
// closes before the settings popup it belongs to.
TEST(PopupMenuBackKey, ClosesTheTopmostThingOrGoesBack) {
    struct Case {
        const char* name;
        std::function<void(MainMenuPopupManagerScript&)> arrange;
        std::function<void(MenuRig&, MainMenuPopupManagerScript&)> check;
    } cases[] = {
        {"main page with nothing open opens the exit question", [](auto&) {},
         [](MenuRig& t, auto& p) {
             EXPECT_TRUE(p.exitOn);
             EXPECT_TRUE(t.playing("Canvas/Exit", "ExitIn"));
         }},
        {"main page with the exit question closes it", [](auto& p) { p.showExit(); },
         [](MenuRig& t, auto& p) {
             EXPECT_FALSE(p.exitOn);
             EXPECT_TRUE(t.playing("Canvas/Exit", "ExitOut"));
             // The back key must close the question and not answer it, so no quit may be
             // requested.
             EXPECT_FALSE(t.w.engine().app().quitRequested());
         }},
        {"main page with information open closes it", [](auto& p) { p.showInfo(); },
         [](MenuRig& t, auto& p) {
             EXPECT_FALSE(p.infoOn);
             EXPECT_FALSE(p.exitOn);
             EXPECT_TRUE(t.playing("Canvas/Info", "InfoOut"));
         }},
        {"main page with settings and the reset question closes only the question",
         [](auto& p) {
             // Settings has to be opened first, because showReset does nothing without it.
             p.showSettings();
             p.showReset();
         },
         [](MenuRig& t, auto& p) {
             EXPECT_TRUE(p.settingsOn);
             EXPECT_FALSE(p.resetOn);
             EXPECT_TRUE(t.playing("Canvas/Settings", "SettingsResetIn"));
         }},
        {"main page with settings closes them", [](auto& p) { p.showSettings(); },
         [](MenuRig& t, auto& p) {
             EXPECT_FALSE(p.settingsOn);
             EXPECT_TRUE(t.playing("Canvas/Settings", "SettingsOut"));
         }},
        {"main page with the no-internet notice closes it", [](auto& p) { p.showNoInternet(); },
         [](MenuRig& t, auto& p) {
             EXPECT_FALSE(p.noInternetOn);
             EXPECT_FALSE(p.exitOn);
             EXPECT_TRUE(t.playing("Canvas/NoInternet", "PopUpNextWorldOut"));
         }},
        {"level picker with the locked-world notice closes it and stays",
         [](auto& p) {
             // The menu starts with mainOn set, so the page flags are cleared before another page
             // is chosen. Otherwise two pages would count as shown.
             p.setAllToFalse();
             p.setLevelsOn(true);
             p.showNoStars();
         },
         [](MenuRig& t, auto& p) {
             EXPECT_FALSE(p.noStarsOn);
             EXPECT_TRUE(p.levelsOn);
             EXPECT_FALSE(p.mainOn);
             EXPECT_TRUE(t.playing("Canvas/NoStars", "PopUpNextWorldOut"));
         }},
        {"level picker goes back to the main page",
         [](auto& p) {
             p.setAllToFalse();
             p.setLevelsOn(true);
         },
         [](MenuRig& t, auto& p) {
             EXPECT_TRUE(p.mainOn);
             EXPECT_FALSE(p.levelsOn);
             // Besides the flags, the MenuManager must really have changed its current page. The
             // flags set in the arrange step do not prove that.
             EXPECT_EQ(t.currentPage(), &t.w.at("Canvas/MainPage"));
         }},
        {"shop with its notice closes the notice and stays",
         [](auto& p) {
             p.setAllToFalse();
             p.setShopOn(true);
             // Comes after setShopOn, since the notice is ignored while the shop is not shown.
             p.showShopNotice(1);
         },
         [](MenuRig& t, auto& p) {
             EXPECT_FALSE(p.shopNoticeOn);
             EXPECT_TRUE(p.shopOn);
             EXPECT_TRUE(t.playing("Canvas/Shop/ShopNotice", "PopUpNextWorldOut"));
         }},
        {"shop goes back to the main page",
         [](auto& p) {
             p.setAllToFalse();
             p.setShopOn(true);
         },
         [](MenuRig& t, auto& p) {
             EXPECT_TRUE(p.mainOn);
             EXPECT_FALSE(p.shopOn);
             EXPECT_EQ(t.currentPage(), &t.w.at("Canvas/MainPage"));
         }},
        {"no page flag does nothing", [](auto& p) { p.setAllToFalse(); },
         [](MenuRig&, auto& p) {
             // With no page flag set, the key must not fall through to the main page's behaviour
             // and open the exit question.
             EXPECT_FALSE(p.mainOn);
             EXPECT_FALSE(p.exitOn);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so flags and running clips do not carry over from the one
        // before.
        MenuRig t;
        t.load();
        c.arrange(*t.m);
        t.backKey();
        c.check(t, *t.m);
    }
}

// Follows one session through four presses: the notice closes, the picker gives way to the main
// page, the exit question opens, and the last press closes it. Each press must undo one layer and
// no more.
TEST_F(PopupMenu, SecondBackKeyWalksFurtherBack) {
    load();
    m->setAllToFalse();
    m->setLevelsOn(true);
    m->showNoStars();
    backKey();
    EXPECT_TRUE(m->levelsOn);
    backKey();
    EXPECT_TRUE(m->mainOn);
    EXPECT_FALSE(m->levelsOn);
    backKey();
    EXPECT_TRUE(m->exitOn) << "on the main page the back key asks whether to quit";
    backKey();
    EXPECT_FALSE(m->exitOn) << "and a second press closes the question again";
}

// The lock is switched by messages to the bridge object. The second half repeats the same key
// after unlocking, which shows that it was the lock that held back the first press.
TEST_F(PopupMenu, BackKeyIsIgnoredWhileInputIsLocked) {
    load();
    w.at("TavorindCMS").sendMessage("TurnOffUserInteraction");
    backKey();
    EXPECT_FALSE(m->exitOn);
    w.at("TavorindCMS").sendMessage("TurnOnUserInteraction");
    backKey();
    EXPECT_TRUE(m->exitOn);
}

TEST_F(PopupMenu, ShopNoticeWritesItsMessageOnlyWhileTheShopShows) {
    // Fixed here so that the reward text below can be spelled out as "50 coins."
    GeneralSettings::coinsForVideo = 50;
    load();
    const std::string text = "Canvas/Shop/ShopNotice/PopUpNextWorld/TextNextWorld";
    // Mode 2 is the message for a finished video. It is refused because the menu starts on the
    // main page, and neither the flag nor the text may change.
    m->showShopNotice(2);
    EXPECT_FALSE(m->shopNoticeOn) << "the shop page is not shown";
    EXPECT_EQ(textAt(text), "before");

    m->setShopOn(true);
    m->showShopNotice(2);
    EXPECT_TRUE(m->shopNoticeOn);
    EXPECT_EQ(textAt(text), GeneralSettings::videoFinished + "50 coins.");
    EXPECT_TRUE(playing("Canvas/Shop/ShopNotice", "PopUpNextWorldIn"));
    // Mode 1 must not overwrite the message while the notice is still open. The notice has to be
    // closed before a new one can be shown.
    m->showShopNotice(1);
    EXPECT_EQ(textAt(text), GeneralSettings::videoFinished + "50 coins.") << "an open notice is left alone";

    m->closeShopNotice();
    EXPECT_FALSE(m->shopNoticeOn);
    // 0.6 s is longer than the closing clip, so a delayed switch-off like that of the exit popup
    // would have shown by now.
    w.step(30);
    EXPECT_TRUE(w.at("Canvas/Shop/ShopNotice").activeSelf()) << "the notice object stays active";
    m->NoVideo();
    EXPECT_EQ(textAt(text), GeneralSettings::noVideo);
    m->closeShopNotice();
    // Mode 7 has no text of its own, so the words written by NoVideo remain.
    m->showShopNotice(7);
    EXPECT_EQ(textAt(text), GeneralSettings::noVideo) << "another mode keeps the message";
}

// An address needs a web scheme and must also be well formed: the fifth case starts with https but
// is refused for what follows. The other refusals are foreign schemes and an empty address.
TEST(PopupMenuPrivacy, OpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {{"https://reefhunt.example/privacy", true},
                 {"http://reefhunt.example/privacy", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"https://reefhunt.example/a b; rm -rf ~", false},
                 {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        MenuRig t;
        // Must come before load(), which copies the address into the manager's description.
        t.privacyUrl = c.url;
        t.load();
        // Drops the log lines of the menu's start, so that a line found below can only come from
        // the refused address.
        Log::take();
        t.m->OpenPrivacyPolicy();
        const auto& opened = t.w.engine().app().openedUrls();
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
        if (!c.opened) {
            EXPECT_FALSE(Log::take().empty()) << "a refused address is logged";
        }
    }
}

TEST_F(PopupMenu, WatchVideoAsksTheBridgeForTheRewardedVideo) {
    load();
    // Clears the calls made at the start, the banner request among them, so that exactly one call
    // can be expected.
    w.engine().takeHostCalls();
    m->WatchVideo();
    auto calls = w.engine().takeHostCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The first thing sent is the question whether the video is loaded, and it names the reward
    // action. Nothing else may go out in the same call.
    EXPECT_EQ(calls[0].method, "isActionLoaded");
    EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), GeneralSettings::cms_video_reward);
}
