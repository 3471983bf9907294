// The shipped level scene played through the automation driver, the way a player meets it: the clock in
// the task window, the level's music, the hint purchases, the rate panel and the host's close notice.
#include "game/Driver.hpp"

#include "objects/HOGhiddenObject.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <string>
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
        Vec2 p = engine().mainCamera()->worldToScreen(engine().findByPath(path)->transform.position());
        return {p.x, static_cast<float>(engine().screenHeight()) - p.y};
    }
    /// The centre of a UI element's drawn rectangle in pixels from the top-left.
    json uiPointOf(const std::string& path) {
        ScreenRect r;
        EXPECT_TRUE(Canvas::screenRect(*engine().findByPath(path), r)) << path;
        return {r.x + r.w / 2, static_cast<float>(engine().screenHeight()) - (r.y + r.h / 2)};
    }
    /// Taps a screen point and runs the frame that handles it; answers what the tap hit.
    json tap(const json& at) {
        json a = ok({{"cmd", "tap"}, {"x", at[0]}, {"y", at[1]}});
        step(1);
        return a;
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

} // namespace
