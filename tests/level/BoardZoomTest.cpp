// Zoom and pan of the level's board: a pinch through the driver's two-finger command, the wheel and a right
// drag, always inside the play area; presses go through the zoomed view, and a pinch never presses.
#include "LevelScene.hpp"

#include "level/HOGGameController.hpp"
#include "platform/Camera.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace reef;
using namespace reef::test;

namespace {

class Zoom : public LevelScene {
protected:
    Camera& camera() { return *engine().mainCamera(); }
    float zoom() { return camera().zoom; }
    json pinch(const json& from, const json& to, int frames = 10) {
        return ok({{"cmd", "pinch"}, {"from", from}, {"to", to}, {"frames", frames}});
    }
    /// The play area's corners in world units.
    float edge(const char* name, int axis) {
        return ok({{"cmd", "object"}, {"path", std::string("GCIcons/PlayArea/") + name}})["position"][axis]
            .get<float>();
    }
    /// Where the board's part of the screen (the play area as 1x draws it) looks now: every corner shows a
    /// point of the play area.
    void expectViewInsidePlayArea() {
        const float left = edge("edgeLeft", 0), right = edge("edgeRight", 0);
        const float bottom = edge("edgeBottom", 1), top = edge("edgeTop", 1);
        const Camera& cam = camera();
        for (float x : {left, right})
            for (float y : {bottom, top}) {
                SCOPED_TRACE("the corner at " + std::to_string(x) + ", " + std::to_string(y));
                const Vec3 shown = cam.unzoomed(Vec3{x, y, 0});
                EXPECT_GE(shown.x, left - 1e-3f);
                EXPECT_LE(shown.x, right + 1e-3f);
                EXPECT_GE(shown.y, bottom - 1e-3f);
                EXPECT_LE(shown.y, top + 1e-3f);
            }
    }
    /// A world point as a tap names it, through the zoom as it is drawn now.
    json drawnPoint(Vec3 world) { return windowPoint(camera().worldToScreen(camera().zoomed(world))); }
};

TEST_F(Zoom, APinchZoomsAndPansWithoutLeavingThePlayArea) {
    struct Case {
        const char* name;
        json from, to;
        float zoom;
    } cases[] = {
        {.name = "fingers spread twice as far about the middle",
         .from = {{300, 640}, {420, 640}},
         .to = {{240, 640}, {480, 640}},
         .zoom = 2},
        {.name = "spread far past the largest zoom",
         .from = {{340, 640}, {380, 640}},
         .to = {{40, 640}, {680, 640}},
         .zoom = 3},
        {.name = "spread and carried into the top-left corner",
         .from = {{340, 640}, {380, 640}},
         .to = {{0, 0}, {300, 0}},
         .zoom = 3},
        {.name = "spread and carried past the bottom-right corner",
         .from = {{340, 640}, {380, 640}},
         .to = {{500, 1280}, {720, 1280}},
         .zoom = 3},
        {.name = "fingers closing stay at 1x",
         .from = {{200, 640}, {520, 640}},
         .to = {{340, 640}, {380, 640}},
         .zoom = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterLevel();
        play();
        const float before = controller("timeLeft").get<float>();
        pinch(c.from, c.to);
        EXPECT_NEAR(zoom(), c.zoom, 0.02f);
        expectViewInsidePlayArea();
        EXPECT_EQ(controller("foundObjects"), 0);
        EXPECT_NEAR(controller("timeLeft").get<float>(), before - 12 * 0.02f, 1e-3)
            << "zooming costs no time";
        EXPECT_EQ(engine().find("TimeLossText(Clone)"), nullptr);
    }
}

TEST_F(Zoom, ATapOnACopyAt3xFindsItWhereItIsDrawn) {
    enterLevel();
    play();
    const auto [copy, at] = reachableCopy();
    const Vec3 world = engine().findByPath(copy)->transform.position();
    // Spread about the copy while moving the fingers towards the middle of the screen: the copy follows
    // them, so it moves on the screen and stays in view.
    const float x = at[0].get<float>(), y = at[1].get<float>();
    const float dx = x < 360 ? 30.0f : -30.0f, dy = y < 640 ? 30.0f : -30.0f;
    pinch({{x - 20, y}, {x + 20, y}}, {{x + dx - 60, y + dy}, {x + dx + 60, y + dy}});
    ASSERT_NEAR(zoom(), 3, 0.02f);
    ASSERT_TRUE(camera().inZoomWindow(camera().zoomed(world)));
    const json drawn = drawnPoint(world);
    ASSERT_GT(std::abs(drawn[0].get<float>() - at[0].get<float>()), 10.0f)
        << "the zoom moved the copy on the screen, or the test proves nothing";
    const json hit = tap(drawn);
    EXPECT_EQ(hit["hit"], copy);
    EXPECT_EQ(controller("foundObjects"), 1);
}

TEST_F(Zoom, APinchOverACopyFindsNothingAndCostsNothing) {
    enterLevel();
    play();
    const auto [copy, at] = reachableCopy();
    const float x = at[0].get<float>(), y = at[1].get<float>();
    const float before = controller("timeLeft").get<float>();
    // Both fingers land on the copy and stay still: a gesture, not a press.
    pinch({{x, y}, {x + 2, y}}, {{x, y}, {x + 2, y}});
    EXPECT_EQ(controller("foundObjects"), 0);
    EXPECT_NEAR(controller("timeLeft").get<float>(), before - 12 * 0.02f, 1e-3);
    EXPECT_TRUE(get(copy, "HOGhiddenObject", "clickable").get<bool>());
    // One finger is a press, exactly as before.
    tap(at);
    EXPECT_EQ(controller("foundObjects"), 1);
}

TEST_F(Zoom, TheWheelZoomsAboutThePointerAndARightDragPans) {
    enterLevel();
    play();
    const json at = {360, 600};
    const Vec2 screen{360, static_cast<float>(engine().screenHeight()) - 600};
    const Vec3 under = camera().unzoomed(camera().screenToWorld(screen));
    ok({{"cmd", "wheel"}, {"x", at[0]}, {"y", at[1]}, {"steps", 2}});
    step(1);
    EXPECT_NEAR(zoom(), 1.5625f, 1e-4);
    const Vec3 still = camera().unzoomed(camera().screenToWorld(screen));
    EXPECT_NEAR(still.x, under.x, 1e-3);
    EXPECT_NEAR(still.y, under.y, 1e-3);

    // The point grabbed stays under the pointer while the right button drags it.
    const Vec2 grab{360, static_cast<float>(engine().screenHeight()) - 600};
    const Vec3 grabbed = camera().unzoomed(camera().screenToWorld(grab));
    ok({{"cmd", "drag"}, {"from", at}, {"to", {300, 560}}, {"button", 1}});
    const Vec2 end{300, static_cast<float>(engine().screenHeight()) - 560};
    const Vec3 now = camera().unzoomed(camera().screenToWorld(end));
    EXPECT_NEAR(now.x, grabbed.x, 1e-3);
    EXPECT_NEAR(now.y, grabbed.y, 1e-3);
    EXPECT_EQ(controller("foundObjects"), 0);
    expectViewInsidePlayArea();
    ok({{"cmd", "wheel"}, {"x", at[0]}, {"y", at[1]}, {"steps", -10}});
    step(1);
    EXPECT_EQ(zoom(), 1);
    EXPECT_EQ(camera().zoomPan.x, 0);
    EXPECT_EQ(camera().zoomPan.y, 0);
}

TEST_F(Zoom, ThePausePanelAndEachNewAttemptStartAt1x) {
    enterLevel();
    play();
    pinch({{340, 640}, {380, 640}}, {{40, 640}, {680, 640}});
    ASSERT_NEAR(zoom(), 3, 0.02f);
    tap(uiPointOf("Canvas/HUD/Bottom/PauseButton"));
    step(2);
    ASSERT_TRUE(active("Canvas/PausePanel"));
    EXPECT_EQ(zoom(), 1);
    tap(uiPointOf("Canvas/PausePanel/Window/ButtonResume"));
    step(2);
    pinch({{340, 640}, {380, 640}}, {{40, 640}, {680, 640}});
    ASSERT_NEAR(zoom(), 3, 0.02f);
    ok({{"cmd", "send"}, {"path", HOGGameController::controllerName}, {"message", "RestartLevel"}});
    step(2);
    EXPECT_EQ(zoom(), 1);
}

} // namespace
