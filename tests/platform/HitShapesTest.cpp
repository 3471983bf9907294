// The press routing keeps its hit shapes from press to press: whatever changed since the last press, by a
// script, a clip, activation, parenting, the zoom or a canvas's order, the next press hits where things are
// drawn now.
#include "support/TestGame.hpp"

#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/EventSystem.hpp"
#include "platform/RectTransform.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace reef;

namespace {

// A control on each of two canvases (the back one behind the other, at the same place) and press areas:
// one alone, one switched off, one on a child off its parent's middle, one off its own object's middle.
struct Board {
    Board() {
        Assets& a = e().assets();
        // Along x by 2 world units (200 canvas units on the UI) in 0.1 s, then held.
        a.addClip({"Away", 0.1f, false, {{0, {0, 0, 0}}, {0.1f, {2, 0, 0}}}, {}, {}, {}, true});
        a.addClip({"AwayUi", 0.1f, false, {{0, {0, 0, 0}}, {0.1f, {200, 0, 0}}}, {}, {}, {}, true});
        // To and fro along x, 200 canvas units at its far end, a second each way, for ever.
        a.addClip({"Sway", 2, true, {{0, {0, 0, 0}}, {1, {200, 0, 0}}, {2, {0, 0, 0}}}, {}, {}, {}, true});
        // A quarter turn about z in 0.1 s, then held.
        a.addClip({"Quarter", 0.1f, false, {}, {}, {{0, {0, 0, 0}}, {0.1f, {0, 0, 90}}}, {}, true});
        // Hides what it plays on for 0.1 s.
        a.addClip({"Blink", 0.1f, false, {}, {}, {}, {}, false});

        SceneObject* cam = e().createObject("Main Camera");
        cam->tag = "MainCamera";
        cam->add<Camera>().orthographicSize = 5;
        e().createObject("EventSystem")->add<EventSystem>();
        button = control("Button", canvas("Canvas", 0));
        back = control("Back", canvas("Front", -1));
        shell = area("Shell", {0, -2, 0}, nullptr);
        late = area("Late", {-2, -3.5f, 0}, nullptr);
        late->setActive(false);
        holder = e().createObject("Holder");
        holder->transform.setPosition({2, 0, 0});
        arm = e().createObject("Arm");
        arm->transform.setPosition({0, 2, 0});
        arm->add<Animation>().clips = {a.clip("Quarter")};
        tip = area("Tip", {2, 0, 0}, arm);
        wheel = area("Wheel", {-2, 2, 0}, nullptr);
        wheel->get<CircleCollider2D>()->offset = {1, 0};
        w.step();
    }
    Engine& e() { return w.engine(); }
    SceneObject* canvas(const char* name, int order) {
        SceneObject* o = e().createObject(name);
        o->add<Canvas>().sortingOrder = order;
        return o;
    }
    SceneObject* control(const char* name, SceneObject* parent) {
        SceneObject* o = e().createObject(name, parent);
        o->add<RectTransform>();
        o->add<Button>();
        o->add<Animation>().clips = {e().assets().clip("AwayUi"), e().assets().clip("Sway"),
                                     e().assets().clip("Blink")};
        return o;
    }
    SceneObject* area(const char* name, Vec3 at, SceneObject* parent) {
        SceneObject* o = e().createObject(name, parent);
        o->transform.setLocalPosition(at);
        o->add<CircleCollider2D>().radius = 0.4f;
        o->add<Animation>().clips = {e().assets().clip("Away"), e().assets().clip("Quarter")};
        return o;
    }
    void play(SceneObject* o, const char* clip) { o->get<Animation>()->play(clip); }
    std::string hitAt(Vec2 screen) {
        bool isUi = false;
        SceneObject* hit = e().hitTest(screen, isUi);
        return hit ? hit->name : "nothing";
    }

    test::TestWorld w;
    SceneObject *button, *back, *shell, *late, *holder, *arm, *tip, *wheel;
};

TEST(HitShapesTest, TheNextPressSeesWhatChangedSinceTheLast) {
    struct Case {
        const char* name;
        std::function<void(Board&)> change;
        int frames; ///< Frames stepped after the first press that follows the change.
        Vec3 at;    ///< World point pressed, or a screen point where z is 1.
        const char* hit;
    };
    const Case cases[] = {
        {"a script moves a control",
         [](Board& b) {
             b.button->get<RectTransform>()->setAnchoredPosition({200, 0});
         },
         0,
         {560, 640, 1},
         "Button"},
        {"a script moves an area",
         [](Board& b) {
             b.shell->transform.setPosition({1, -2, 0});
         },
         0,
         {1, -2, 0},
         "Shell"},
        {"a clip moves an area", [](Board& b) { b.play(b.shell, "Away"); }, 10, {2, -2, 0}, "Shell"},
        {"a clip moves a control", [](Board& b) { b.play(b.button, "AwayUi"); }, 10, {560, 640, 1}, "Button"},
        // Half way out at 0.5 s: 100 canvas units off its place, for a control 100 wide.
        {"a looping clip keeps moving a control",
         [](Board& b) { b.play(b.button, "Sway"); },
         24,
         {460, 640, 1},
         "Button"},
        {"a hiding clip ends", [](Board& b) { b.play(b.button, "Blink"); }, 10, {360, 640, 1}, "Button"},
        {"an area is switched on", [](Board& b) { b.late->setActive(true); }, 0, {-2, -3.5f, 0}, "Late"},
        {"an area is moved under another",
         [](Board& b) { b.shell->transform.setParent(&b.holder->transform, false); },
         0,
         {2, -2, 0},
         "Shell"},
        // At twice the size the middle of the view stays and the area at y -2 is drawn at y -4.
        {"the zoom", [](Board& b) { b.e().mainCamera()->zoom = 2; }, 0, {0, -4, 0}, "Shell"},
        {"a parent's turn carries its child",
         [](Board& b) { b.play(b.arm, "Quarter"); },
         10,
         {0, 4, 0},
         "Tip"},
        {"a turn carries a circle off its object's middle",
         [](Board& b) { b.play(b.wheel, "Quarter"); },
         10,
         {-2, 3, 0},
         "Wheel"},
        {"a canvas's order",
         [](Board& b) { b.w.at("Front").get<Canvas>()->sortingOrder = 1; },
         0,
         {360, 640, 1},
         "Back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        ASSERT_EQ(b.hitAt({360, 640}), "Button") << "the shapes are warm before the change";
        c.change(b);
        b.w.step();
        // A press in between, so that the shapes are kept from here on and only what moves is posed again.
        b.hitAt({0, 0});
        b.w.step(c.frames);
        const Vec2 at = c.at.z == 1 ? Vec2{c.at.x, c.at.y} : b.e().mainCamera()->worldToScreen(c.at);
        EXPECT_EQ(b.hitAt(at), c.hit);
    }
}

} // namespace
