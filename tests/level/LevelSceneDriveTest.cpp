// The shipped level scene played through the automation driver, the way a player meets it: the clock in
// the task window, the level's music, the hint purchases, the rate panel and the host's close notice, the
// pause panel and the back key.
#include "game/Driver.hpp"

#include "objects/HOGhiddenObject.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace reef;
using nlohmann::json;

namespace {

class LevelScene : public ::testing::Test {
protected:
    /// Runs one command; fails the test when the answer is not ok.
    json ok(const json& c) {
        json a = driver.handle(c);
        EXPECT_EQ(a.value("ok", false), true) << c.dump() << " -> " << a.dump();
        return a;
    }
    json get(const std::string& path, const std::string& component, const std::string& field) {
        return ok({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
    }
    json shared(const std::string& field) {
        return ok({{"cmd", "get"}, {"class", "GeneralSettings"}, {"field", field}})["value"];
    }
    void setShared(const std::string& field, const json& value) {
        ok({{"cmd", "set"}, {"class", "GeneralSettings"}, {"field", field}, {"value", value}});
    }
    json controller(const std::string& field) { return get("GCIcons", "HOGGameController", field); }
    void step(int frames) { ok({{"cmd", "step"}, {"frames", frames}, {"dt", 0.02}}); }
    bool active(const std::string& path) {
        return ok({{"cmd", "object"}, {"path", path}})["activeInHierarchy"].get<bool>();
    }

    /// Boots the shipped game and loads the level scene on `world` and `level`; the task window is up.
    void enterLevel(int world = 1, int level = 1, json screen = json::array({720, 1280})) {
        ok({{"cmd", "boot"}, {"data", REEF_DATA_DIR}, {"seed", 1}, {"screen", screen}});
        step(2);
        setShared("worldNumber", world);
        setShared("levelNumber", level);
        ok({{"cmd", "load"}, {"scene", "JSGame"}});
        step(1);
        ASSERT_EQ(ok({{"cmd", "scene"}})["scene"], "JSGame");
        Log::take();
    }
    /// Steps past the task window, so the clock runs.
    void play() {
        step(110);
        ASSERT_FALSE(controller("isPaused").get<bool>()) << "the task window holds the clock for 2 s";
    }

    /// The hidden copies still on the board, by their unique paths.
    std::vector<std::string> hiddenCopies() {
        std::vector<std::string> out;
        SceneObject* root = engine().findByPath("GCIcons/PlayArea/edgeTop");
        for (SceneObject* copy : root ? root->children() : std::vector<SceneObject*>{})
            if (auto* h = copy->get<HOGhiddenObject>(); h && h->isHidden)
                out.push_back(copy->path());
        return out;
    }
    /// A world object's centre in pixels from the top-left, as `tap` takes it.
    json screenPointOf(const std::string& path) {
        SceneObject* o = engine().findByPath(path);
        if (!o) {
            ADD_FAILURE() << "no " << path;
            return {0, 0};
        }
        return windowPoint(engine().mainCamera()->worldToScreen(o->transform.position()));
    }
    /// A point of the game's screen (from its bottom-left) as a tap names it: window pixels from the
    /// top-left.
    json windowPoint(Vec2 screen) {
        const ScreenFit& fit = engine().screenFit();
        Vec2 w = fit.toWindow(screen);
        return {w.x, static_cast<float>(fit.windowHeight) - w.y};
    }
    /// The centre of a UI element's drawn rectangle in pixels from the top-left.
    json uiPointOf(const std::string& path) {
        ScreenRect r;
        SceneObject* o = engine().findByPath(path);
        if (!o || !Canvas::screenRect(*o, r)) {
            ADD_FAILURE() << "no drawn " << path;
            return {0, 0};
        }
        return windowPoint({r.x + r.w / 2, r.y + r.h / 2});
    }
    /// Taps a screen point and runs the frame that handles it; answers what the tap hit.
    json tap(const json& at) {
        json a = ok({{"cmd", "tap"}, {"x", at[0]}, {"y", at[1]}});
        step(1);
        return a;
    }
    /// The back key, and the frame that handles it.
    void backKey() {
        ok({{"cmd", "key"}, {"code", 27}});
        step(2);
    }
    std::string scene() { return ok({{"cmd", "scene"}})["scene"].get<std::string>(); }
    /// A hidden copy that a tap at its centre reaches while the level runs, and that point.
    std::pair<std::string, json> reachableCopy() {
        for (const std::string& path : hiddenCopies()) {
            const json at = screenPointOf(path);
            bool ui = true;
            const ScreenFit& fit = engine().screenFit();
            const Vec2 p =
                fit.toScreen({at[0].get<float>(), static_cast<float>(fit.windowHeight) - at[1].get<float>()});
            SceneObject* hit = engine().hitTest(p, ui);
            if (hit && !ui && hit->path() == path)
                return {path, at};
        }
        ADD_FAILURE() << "no hidden copy can be tapped";
        return {};
    }
    Engine& engine() { return driver.game().engine(); }

    Driver driver;
};

TEST_F(LevelScene, TheClockShowsTheLevelsWholeTimeWhileTheTaskIsShown) {
    struct Case {
        const char* name;
        int world, level;
        const char* shown;
    } cases[] = {{"world 1, first tier", 1, 1, "60"}, {"world 2, second tier", 2, 5, "45"}};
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
        ok({{"cmd", "boot"}, {"data", REEF_DATA_DIR}, {"seed", 1}});
        step(2);
        setShared("musicOn", musicOn);
        ok({{"cmd", "load"}, {"scene", "JSGame"}});
        step(2);
        EXPECT_EQ(get("SoundManager/Music", "AudioSource", "isPlaying").get<bool>(), musicOn == 1);
    }
}

TEST_F(LevelScene, CoinsFallOncePerMarkerWhicheverControlIsPressed) {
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
        tap(magnifier);
        tap(uiPointOf(hint));
        ok({{"cmd", "send"}, {"path", "GCIcons"}, {"message", "ShowHint"}});
        step(1);
    };
    // The marker goes once the found copy's clip has played.
    auto findOne = [&] {
        ok({{"cmd", "press"}, {"path", hiddenCopies().front()}});
        step(60);
    };

    // On, with coins for two hints: one purchase, one marker.
    tap(magnifier);
    EXPECT_EQ(shared("totalCoins"), coins) << "the magnifier is a picture";
    EXPECT_FALSE(markerShown());
    pressEverything();
    coins -= price;
    EXPECT_EQ(shared("totalCoins"), coins);
    EXPECT_TRUE(markerShown());
    EXPECT_FALSE(get(hint, "Button", "interactable").get<bool>());

    // Held off while the marker shows: nothing more is charged.
    pressEverything();
    pressEverything();
    EXPECT_EQ(shared("totalCoins"), coins) << "the marker already shown was paid for";

    // A find takes the marker away and the control comes back on: the next marker costs once.
    findOne();
    EXPECT_FALSE(markerShown());
    EXPECT_TRUE(get(hint, "Button", "interactable").get<bool>());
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
    EXPECT_FALSE(get(hint, "Button", "interactable").get<bool>());
}

TEST_F(LevelScene, TheHostsCloseNoticeClosesTheOpenRatePanelAsItsCloseControlWould) {
    enterLevel();
    const std::string panel = "Canvas/PanelRate";
    ok({{"cmd", "send"}, {"path", "Canvas"}, {"message", "EnableObject"}, {"arg", {{"ref", panel}}}});
    step(25);
    ASSERT_TRUE(active(panel));
    ok({{"cmd", "hostcalls"}});

    ok({{"cmd", "host"}, {"object", "GeneralSettings"}, {"method", "CloseRateDialog"}});
    step(1);
    EXPECT_FALSE(Log::contains("CloseRateDialog: no rate panel close control to press"));
    // The close control's listener plays the panel out, then hides it; it passes no rating on.
    EXPECT_TRUE(active(panel)) << "the panel plays its closing clip first";
    EXPECT_TRUE(get(panel, "Animation", "isPlaying").get<bool>());
    step(20);
    EXPECT_FALSE(active(panel));
    EXPECT_EQ(ok({{"cmd", "hostcalls"}})["calls"], json::array()) << "closing is not a rating";
}

const std::string pausePanel = "Canvas/PausePanel";
const std::string pauseControl = "Canvas/HUD/Bottom/PauseButton";

TEST_F(LevelScene, PausedTheBoardAnswersNothingAndResumeRestoresPlay) {
    enterLevel();
    play();
    const auto [copy, at] = reachableCopy();
    ASSERT_FALSE(copy.empty());

    tap(uiPointOf(pauseControl));
    ASSERT_TRUE(controller("isPaused").get<bool>());
    ASSERT_TRUE(active(pausePanel));
    const float timeLeft = controller("timeLeft").get<float>();
    for (const json& point : {at, uiPointOf("Canvas/HUD/TopRight/HintButton"), uiPointOf(pauseControl)}) {
        const json hit = tap(point)["hit"];
        EXPECT_TRUE(hit.is_string() && hit.get<std::string>().rfind(pausePanel, 0) == 0)
            << "the panel takes the press at " << point.dump() << ", not " << hit;
    }
    step(50);
    EXPECT_EQ(controller("foundObjects"), 0);
    EXPECT_EQ(controller("timeLeft").get<float>(), timeLeft) << "no clock and no wrong press while paused";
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
        EXPECT_EQ(get(pausePanel, "Image", "color")[3], 1) << "opaque";
        // The banner a phone shows along the bottom edge, as the desktop stand-in draws it.
        const float banner = std::round(std::max(24.0f, 0.14f * std::min(w, h * 9 / 16)));
        SceneObject* window = engine().findByPath(pausePanel + "/Window");
        for (SceneObject* control : window->children()) {
            ASSERT_TRUE(Canvas::screenRect(*control, r));
            EXPECT_TRUE(r.x >= 0 && r.x + r.w <= w && r.y >= banner && r.y + r.h <= h)
                << control->name << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        }
    }
}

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
    step(1);
    ASSERT_EQ(scene(), "JSGame");
    EXPECT_TRUE(active("Canvas/QuestPanel")) << "the same level from its task window";
    EXPECT_FALSE(active(pausePanel));

    play();
    tap(uiPointOf(pauseControl));
    tap(uiPointOf(pausePanel + "/Window/ButtonMenu"));
    step(1);
    EXPECT_EQ(scene(), "JSMainMenu");
}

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
            for (const std::string& path : hiddenCopies())
                ok({{"cmd", "press"}, {"path", path}});
        } else {
            ok({{"cmd", "set"},
                {"path", "GCIcons"},
                {"component", "HOGGameController"},
                {"field", "timeLeft"},
                {"value", 0.01}});
        }
        step(30);
        ASSERT_TRUE(active(c.panel));
        if (c.win) {
            backKey();
            EXPECT_EQ(scene(), "JSGame") << "the win panel's Menu waits for its stars";
        }
        step(300);
        backKey();
        EXPECT_EQ(scene(), "JSMainMenu");
    }
}

} // namespace
