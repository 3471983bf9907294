// The shipped level scene played through the automation driver, the way a player meets it: the clock in
// the task window, the level's music, the hint purchases, the rate panel and the host's close notice, the
// pause panel and the back key.
#include "LevelScene.hpp"

#include "game/Driver.hpp"

#include "level/HOGGameController.hpp"
#include "objects/HOGhiddenObject.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "progress/SceneNames.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace reef;
using namespace reef::test;
using nlohmann::json;

namespace {

// Each case boots the game afresh and reads the clock one frame after the level loads, while the
// task window holds it. Any time lost by then would show as a lower number or a fill below 1.
TEST_F(LevelScene, TheClockShowsTheLevelsWholeTimeWhileTheTaskIsShown) {
    struct Case {
        const char* name;
        int world, level;
        const char* shown;
    } cases[] = {{.name = "world 1, first tier", .world = 1, .level = 1, .shown = "60"},
                 {.name = "world 2, second tier", .world = 2, .level = 5, .shown = "45"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterLevel(c.world, c.level);
        ASSERT_TRUE(active("Canvas/QuestPanel"));
        EXPECT_EQ(get("Canvas/HUD/TopLeft/TimerText", "Text", "text"), c.shown);
        EXPECT_FLOAT_EQ(get("Canvas/HUD/TopLeft/TimerImage", "Image", "fillAmount").get<float>(), 1);
    }
}

TEST_F(LevelScene, TheLevelsMusicFollowsTheMusicSwitch) {
    for (int musicOn : {0, 1}) {
        SCOPED_TRACE("music switch " + std::to_string(musicOn));
        // The boot is spelled out here because the switch has to be set after the boot and before
        // the level scene loads, and `enterLevel` leaves no gap between the two.
        ok({{"cmd", "boot"}, {"data", REEF_DATA_DIR}, {"seed", 1}});
        step(2);
        setShared("musicOn", musicOn);
        ok({{"cmd", "load"}, {"scene", SceneNames::level}});
        step(2);
        EXPECT_EQ(get("SoundManager/Music", "AudioSource", "isPlaying").get<bool>(), musicOn == 1);
    }
}

TEST_F(LevelScene, CoinsFallOncePerMarkerWhicheverControlIsPressed) {
    // The numbers run 2000, 1200, 400 at a price of 800: two purchases succeed and a third cannot
    // be paid. The middle balance still covers a hint, so a refusal there comes from the marker
    // and not from a lack of coins.
    enterLevel();
    play();
    const int price = controller("hintCost").get<int>();
    int coins = shared("totalCoins").get<int>();
    ASSERT_EQ(coins, 2000);
    ASSERT_EQ(price, 800);
    const json magnifier = screenPointOf("TopBar/Base/GlassIcon");
    const std::string hint = "Canvas/HUD/TopRight/HintButton";
    auto markerShown = [&] { return engine().find(HOGhiddenObject::hintMarkerName) != nullptr; };
    // Every way a player or a control can ask for a hint, in the state the level is in.
    auto pressEverything = [&] {
        // The taps go through the screen and can be stopped by a disabled button, while the
        // message goes straight to the controller. The controller therefore has to refuse by
        // itself as well.
        tap(magnifier);
        tap(uiPointOf(hint));
        ok({{"cmd", "send"}, {"path", HOGGameController::controllerName}, {"message", "ShowHint"}});
        step(1);
    };
    // The marker goes once the found copy's clip has played.
    auto findOne = [&] {
        // The copy is named by its path, so the find does not depend on a tap at some pixel
        // reaching it. At least one hidden copy must be left, as `front` on an empty list is
        // undefined.
        ok({{"cmd", "press"}, {"path", hiddenCopies().front()}});
        step(60);
    };

    // On, with coins for two hints: one purchase, one marker.
    tap(magnifier);
    EXPECT_EQ(shared("totalCoins"), coins) << "the magnifier is a picture";
    EXPECT_FALSE(markerShown());
    // The hint is asked for twice in here, by the button and by the message, yet just one purchase
    // may go through.
    pressEverything();
    coins -= price;
    EXPECT_EQ(shared("totalCoins"), coins);
    EXPECT_TRUE(markerShown());
    EXPECT_FALSE(get(hint, "Button", "interactable").get<bool>());

    // Held off while the marker shows: nothing more is charged.
    pressEverything();
    // The second round starts from a settled state, so it would catch a control that comes back on
    // a frame late.
    pressEverything();
    EXPECT_EQ(shared("totalCoins"), coins) << "the marker already shown was paid for";

    // A find takes the marker away and the control comes back on: the next marker costs once.
    findOne();
    EXPECT_FALSE(markerShown());
    EXPECT_TRUE(get(hint, "Button", "interactable").get<bool>());
    // The first round buys the second hint and the next one must cost nothing: 1200 falls to 400,
    // not below.
    pressEverything();
    pressEverything();
    coins -= price;
    EXPECT_EQ(shared("totalCoins"), coins);
    EXPECT_TRUE(markerShown());

    // Short of coins after the next find: the control stays off and nothing is charged.
    findOne();
    ASSERT_LT(coins, price);
    pressEverything();
    EXPECT_EQ(shared("totalCoins"), coins);
    EXPECT_FALSE(markerShown());
    // The marker is gone, so it is now the 400 coins alone that keep the button off.
    EXPECT_FALSE(get(hint, "Button", "interactable").get<bool>());
}

// The host's notice has to take the same path as the panel's own close control: clip first, then
// hidden, with no rating sent.
TEST_F(LevelScene, TheHostsCloseNoticeClosesTheOpenRatePanelAsItsCloseControlWould) {
    enterLevel();
    const std::string panel = "Canvas/PanelRate";
    ok({{"cmd", "send"}, {"path", "Canvas"}, {"message", "EnableObject"}, {"arg", {{"ref", panel}}}});
    step(25);
    ASSERT_TRUE(active(panel));
    // Empties the list of host calls, so that the empty list expected at the end covers the
    // closing alone.
    ok({{"cmd", "hostcalls"}});

    ok({{"cmd", "host"}, {"object", "GeneralSettings"}, {"method", "CloseRateDialog"}});
    step(1);
    EXPECT_FALSE(Log::contains("CloseRateDialog: no rate panel close control to press"));
    // The close control's listener plays the panel out, then hides it; it passes no rating on.
    EXPECT_TRUE(active(panel)) << "the panel plays its closing clip first";
    EXPECT_TRUE(get(panel, "Animation", "isPlaying").get<bool>());
    // 20 more frames are 0.4 s, enough for the closing clip to end and the panel to be hidden.
    step(20);
    EXPECT_FALSE(active(panel));
    EXPECT_EQ(ok({{"cmd", "hostcalls"}})["calls"], json::array()) << "closing is not a rating";
}

// Also the prefix of every control path inside the panel, which lets a hit be recognised as the
// panel's by the start of its path.
const std::string pausePanel = "Canvas/PausePanel";
const std::string pauseControl = "Canvas/HUD/Bottom/PauseButton";

TEST_F(LevelScene, PausedTheBoardAnswersNothingAndResumeRestoresPlay) {
    enterLevel();
    play();
    // Looked up before the pause, since the panel would cover the copy afterwards. The same point
    // is tapped under the panel and again after resuming, so only the pause can explain the
    // different answers.
    const auto [copy, at] = reachableCopy();
    ASSERT_FALSE(copy.empty());

    tap(uiPointOf(pauseControl));
    ASSERT_TRUE(controller("isPaused").get<bool>());
    ASSERT_TRUE(active(pausePanel));
    const float timeLeft = controller("timeLeft").get<float>();
    for (const json& point : {at, uiPointOf("Canvas/HUD/TopRight/HintButton"), uiPointOf(pauseControl)}) {
        // `rfind` with position 0 asks whether the path starts with the panel's, so a hit on one
        // of its children counts too. The type is tested first because reading a string from
        // another JSON type throws.
        const json hit = tap(point)["hit"];
        EXPECT_TRUE(hit.is_string() && hit.get<std::string>().rfind(pausePanel, 0) == 0)
            << "the panel takes the press at " << point.dump() << ", not " << hit;
    }
    // One second passes, which a running clock would show. The comparison is exact, so a time
    // penalty from the taps would show as well.
    step(50);
    EXPECT_EQ(controller("foundObjects"), 0);
    EXPECT_EQ(controller("timeLeft").get<float>(), timeLeft) << "no clock and no wrong press while paused";
    // 2000 coins would pay for a hint, so an unchanged balance means that the press never reached
    // the button.
    EXPECT_EQ(shared("totalCoins"), 2000) << "no hint bought under the panel";

    tap(uiPointOf(pausePanel + "/Window/ButtonResume"));
    EXPECT_FALSE(controller("isPaused").get<bool>());
    EXPECT_FALSE(active(pausePanel));
    EXPECT_EQ(tap(at)["hit"], copy);
    EXPECT_EQ(controller("foundObjects"), 1);
    step(10);
    EXPECT_LT(controller("timeLeft").get<float>(), timeLeft) << "the clock runs again";
}

TEST_F(LevelScene, ThePausePanelCoversEveryScreenShapeWithItsControlsAboveTheBanner) {
    const int sizes[][2] = {{360, 640},  {540, 960},   {1080, 1920}, {1080, 2400},
                            {768, 1024}, {1440, 1080}, {1920, 1080}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        // The screen size is given at boot, so every shape needs a boot of its own.
        enterLevel(1, 1, {size[0], size[1]});
        // The game's own screen, where the window shows it.
        const float w = static_cast<float>(engine().screenWidth()),
                    h = static_cast<float>(engine().screenHeight());
        play();
        tap(uiPointOf(pauseControl));
        ASSERT_TRUE(active(pausePanel));
        ScreenRect r;
        ASSERT_TRUE(Canvas::screenRect(*engine().findByPath(pausePanel), r));
        EXPECT_TRUE(r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h) << "covers the screen";
        // Index 3 is the alpha value; anything below 1 would let the board show through.
        EXPECT_EQ(get(pausePanel, "Image", "color")[3], 1) << "opaque";
        // The banner a phone shows along the bottom edge, as the desktop stand-in draws it.
        const float banner = std::round(std::max(24.0f, 0.14f * std::min(w, h * 9 / 16)));
        SceneObject* window = engine().findByPath(pausePanel + "/Window");
        // Rectangles count from the bottom-left, so a control clears the banner when its lower
        // edge is at least the banner's height. On a 1080 x 1920 game screen that is 0.14 * 1080 =
        // 151.2, rounded to 151.
        for (SceneObject* control : window->children()) {
            ASSERT_TRUE(Canvas::screenRect(*control, r)) << control->name;
            EXPECT_TRUE(r.x >= 0 && r.x + r.w <= w && r.y >= banner && r.y + r.h <= h)
                << control->name << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        }
    }
}

// Both switches start on, so a single tap turns each off, and the setting and its picture must
// change together. The panel is opened a second time for Menu because Restart has already left it.
TEST_F(LevelScene, ThePausePanelRestartsLeavesAndSwitchesSoundAndMusic) {
    enterLevel();
    play();
    tap(uiPointOf(pauseControl));
    tap(uiPointOf(pausePanel + "/Window/ButtonMusic"));
    EXPECT_EQ(shared("musicOn"), 0);
    EXPECT_FALSE(get("SoundManager/Music", "AudioSource", "isPlaying").get<bool>());
    EXPECT_EQ(get(pausePanel + "/Window/ButtonMusic", "Image", "sprite"), "musicOff");
    tap(uiPointOf(pausePanel + "/Window/ButtonSound"));
    EXPECT_EQ(shared("soundOn"), 0);
    EXPECT_EQ(get(pausePanel + "/Window/ButtonSound", "Image", "sprite"), "soundOff");

    tap(uiPointOf(pausePanel + "/Window/ButtonRestart"));
    // The tap's own frame handles the press; one more lets the requested scene load.
    step(1);
    ASSERT_EQ(scene(), "JSGame");
    EXPECT_TRUE(active("Canvas/QuestPanel")) << "the same level from its task window";
    EXPECT_FALSE(active(pausePanel));

    // The restarted level begins under its task window again, which has to pass before the pause
    // control is used.
    play();
    tap(uiPointOf(pauseControl));
    tap(uiPointOf(pausePanel + "/Window/ButtonMenu"));
    step(1);
    EXPECT_EQ(scene(), "JSMainMenu");
}

// The same key has three answers, depending on the state: nothing under the task window, a pause
// while playing, a resume while paused.
TEST_F(LevelScene, TheBackKeyPausesAndResumesTheLevel) {
    enterLevel();
    backKey();
    EXPECT_FALSE(active(pausePanel)) << "the task window is not paused over";
    play();
    backKey();
    EXPECT_TRUE(controller("isPaused").get<bool>());
    EXPECT_TRUE(active(pausePanel));
    backKey();
    EXPECT_FALSE(controller("isPaused").get<bool>());
    EXPECT_FALSE(active(pausePanel));
}

TEST_F(LevelScene, TheBackKeyOnAResultPanelDoesWhatItsMenuControlDoes) {
    struct Case {
        const char* name;
        const char* panel;
        bool win;
    } cases[] = {{"win", "Canvas/WinnerPanel", true}, {"loss", "Canvas/LoserPanel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterLevel();
        play();
        if (c.win) {
            // The paths are collected before the first press, so finds that change the board do
            // not disturb the loop.
            for (const std::string& path : hiddenCopies())
                ok({{"cmd", "press"}, {"path", path}});
        } else {
            // 0.01 s is less than one frame of 0.02 s, so the first frame stepped ends the level
            // through the normal clock.
            ok({{"cmd", "set"},
                {"path", HOGGameController::controllerName},
                {"component", "HOGGameController"},
                {"field", "timeLeft"},
                {"value", 0.01}});
        }
        // 30 frames are 0.6 s, past the half second that the win panel waits; the loss panel needs
        // no such delay.
        step(30);
        ASSERT_TRUE(active(c.panel));
        if (c.win) {
            backKey();
            EXPECT_EQ(scene(), "JSGame") << "the win panel's Menu waits for its stars";
        }
        // Six seconds give the win panel time to finish its stars, after which the back key leaves
        // for the menu on both panels.
        step(300);
        backKey();
        EXPECT_EQ(scene(), "JSMainMenu");
    }
}

} // namespace
