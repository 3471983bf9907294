// The shipped level picker through the automation driver, as a player's finger meets it: a swipe that
// starts on a level button moves the world, a tap on the button starts its level.
#include "game/Driver.hpp"

#include "platform/Engine.hpp"
#include "platform/Poses.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace reef;
using nlohmann::json;

namespace {

constexpr int W = 540, H = 960;

class LevelPickerDrive : public ::testing::Test {
protected:
    LevelPickerDrive() {
        ok({{"cmd", "boot"}, {"data", REEF_DATA_DIR}, {"seed", 1}, {"screen", {W, H}}});
        step(90);
        tap("Canvas/MainPage/ButtonStart");
    }
    json ok(const json& c) {
        json a = driver.handle(c);
        EXPECT_EQ(a.value("ok", false), true) << c.dump() << " -> " << a.dump();
        return a;
    }
    void step(int frames) { ok({{"cmd", "step"}, {"frames", frames}, {"dt", 1.0 / 60}}); }
    /// The middle of a control where it is drawn now, in driver pixels from the top-left.
    json centre(const std::string& path) {
        Engine& e = driver.game().engine();
        SceneObject* o = e.findByPath(path);
        ScreenRect r;
        EXPECT_TRUE(o && Poses::uiRect(*o, e.time().time, r)) << path << " is not on the screen";
        return json::array({r.x + r.w / 2, static_cast<float>(H) - r.y - r.h / 2});
    }
    void tap(const std::string& path) {
        json at = centre(path);
        json a = ok({{"cmd", "tap"}, {"x", at[0]}, {"y", at[1]}});
        EXPECT_EQ(a["hit"], path) << "the tap lands on something else";
        step(60);
    }
    /// Drags `dx` pixels sideways from the middle of the control at `path`, over five frames.
    void drag(const std::string& path, float dx) {
        json from = centre(path);
        json to = json::array({from[0].get<float>() + dx, from[1]});
        ok({{"cmd", "drag"}, {"from", from}, {"to", to}});
        step(60); // the pages' slide has ended
    }
    int shownWorld() {
        return ok({{"cmd", "get"}, {"class", "WorldChange"}, {"field", "shownWorld"}})["value"];
    }
    std::string scene() { return ok({{"cmd", "scene"}})["scene"]; }

    Driver driver;
};

const std::string pages = "Canvas/LevelPicker/WorldsHolder/";

TEST_F(LevelPickerDrive, ASwipeFromALevelButtonMovesTheWorldAndATapStartsTheLevel) {
    ASSERT_EQ(shownWorld(), 1);
    drag(pages + "World1/Page/Grid/Level05/Button", -190);
    EXPECT_EQ(shownWorld(), 1) << "190 pixels are not yet a swipe";
    EXPECT_EQ(scene(), "JSMainMenu") << "nor a click of the button it started on";
    drag(pages + "World1/Page/Grid/Level05/Button", -191);
    EXPECT_EQ(shownWorld(), 2) << "191 pixels to the left: the next world";
    drag(pages + "World2/Page/Grid/Level01/Button", 191);
    EXPECT_EQ(shownWorld(), 1) << "191 pixels to the right: the previous world";
    EXPECT_EQ(scene(), "JSMainMenu");

    tap(pages + "World1/Page/Grid/Level01/Button");
    step(2);
    EXPECT_EQ(scene(), "JSGame");
    EXPECT_EQ(ok({{"cmd", "get"}, {"class", "GeneralSettings"}, {"field", "levelNumber"}})["value"], 1);
}

} // namespace
