/*
 * Holds one press at a time and carries it from pointer down to release. run() applies the frame's
 * events to rawInput and routes them; the UI is tested first, and a press area only if no UI
 * element is hit. A press on the UI stays in pressedUi and pressedControl until pointerUp() clicks
 * the button or handOverDrag() gives the press to a drag area. A press on an area stays in
 * pressedArea and gets onDrag at the end of run(). Touches share this path until a second finger
 * lands, which drops the press.
 */
#include "platform/PressRouter.hpp"

#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/EventSystem.hpp"
#include "platform/Poses.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reef {

void PressRouter::pressObject(SceneObject* object) {
    if (!object)
        return;
    if (engine.frameObserver)
        engine.frameObserver->pressQueued(*object);
    pressQueue.push_back(ObjectRef(object));
}

bool PressRouter::clickUi(SceneObject* object) {
    EventSystem* es = EventSystem::current(engine);
    if (!es || !es->isActiveAndEnabled() || !object || !object->activeInHierarchy())
        return false;
    Button* b = object->get<Button>();
    if (!b || !b->enabled() || !b->interactable)
        return false;
    if (engine.frameObserver)
        engine.frameObserver->uiClicked(*object);
    b->click();
    return true;
}

SceneObject* PressRouter::uiHit(Vec2 p) const {
    EventSystem* es = EventSystem::current(engine);
    if (!es || !es->isActiveAndEnabled())
        return nullptr;
    shapes.update();
    return shapes.ui(p);
}

SceneObject* PressRouter::areaHit(Vec2 p, const SceneObject* dragsFor) const {
    Camera* cam = engine.mainCamera();
    if (!cam)
        return nullptr;
    shapes.update();
    return shapes.area(p, *cam, dragsFor);
}

SceneObject* PressRouter::hitTest(Vec2 screen, bool& isUi) const {
    if (SceneObject* ui = uiHit(screen)) {
        isUi = true;
        return ui;
    }
    isUi = false;
    return areaHit(screen);
}

void PressRouter::pressOn(SceneObject* object) {
    object->forEachComponent([](Component& c) {
        if (c.isActiveAndEnabled())
            c.onPress();
    });
}

void PressRouter::pointerDown(Vec2 p) {
    // A new press starts with nothing held, even if no release came for the last one.
    pressedControl = ObjectRef();
    pressedArea = ObjectRef();
    pressOrigin = p;
    pressedUi = ObjectRef();
    if (SceneObject* ui = uiHit(p)) {
        pressedUi = ObjectRef(ui);
        // The nearest button at or above the hit element takes the press.
        for (SceneObject* o = ui; o; o = o->parent())
            if (auto* b = o->get<Button>(); b && b->enabled()) {
                // A button that is not interactable still ends the search, so the press does not
                // pass to a button further up. pressedUi stays set in that case, so a long enough
                // slide can still become a drag.
                if (b->interactable) {
                    b->pressed = true;
                    pressedControl = ObjectRef(o);
                }
                break;
            }
        return;
    }
    if (SceneObject* area = areaHit(p)) {
        pressedArea = ObjectRef(area);
        pressOn(area);
    }
}

void PressRouter::handOverDrag(Vec2 p) {
    SceneObject* element = pressedUi.get();
    // On a 1920 by 1080 screen the slop is 0.02 * 1080 = 21.6. A move of (15, 15) gives 450
    // against 21.6 squared, 466.56, and stays with the UI; (20, 10) gives 500 and goes on.
    float slop = dragSlopShare * static_cast<float>(std::min(engine.screenW, engine.screenH));
    Vec2 d = p - pressOrigin;
    if (!element || d.x * d.x + d.y * d.y <= slop * slop)
        return;
    // Decided once per press: past the slop it is either a drag or stays the UI's.
    pressedUi = ObjectRef();
    SceneObject* area = areaHit(pressOrigin, element);
    if (!area)
        return;
    // A finger sliding over a page of buttons moves the page, as on every phone: the button lets go
    // without a click, and the area is pressed where the finger came down, so it measures the whole slide.
    if (SceneObject* control = pressedControl.get())
        if (auto* b = control->get<Button>())
            b->pressed = false;
    pressedControl = ObjectRef();
    pressedArea = ObjectRef(area);
    // The pointer goes back to the origin so that onPress starts from there. run() applies the
    // current event just after this returns, which is why it calls handOverDrag() before apply().
    engine.rawInput.apply({InputState::Kind::PointerMove, 0, pressOrigin});
    pressOn(area);
}

void PressRouter::pointerUp(Vec2 p) {
    if (SceneObject* control = pressedControl.get()) {
        auto* b = control->get<Button>();
        if (b)
            b->pressed = false;
        // A click needs the release to fall inside the button's rectangle as it is now, not as it
        // was at the press. clickUi() then checks again that the button is active and
        // interactable, since that may have changed while it was held.
        ScreenRect r;
        if (b && Poses::uiRect(*control, engine.clock.time, r) && r.contains(p))
            clickUi(control);
    }
    pressedControl = ObjectRef();
    pressedUi = ObjectRef();
    if (SceneObject* area = pressedArea.get()) {
        pressedArea = ObjectRef();
        area->forEachComponent([](Component& c) {
            if (c.isActiveAndEnabled())
                c.onRelease();
        });
    }
    pressedArea = ObjectRef();
}

void PressRouter::touchDown(const InputState::Event& e, std::size_t at) {
    // Fingers that land in the same frame are one gesture from the start: none of them presses.
    bool another = false;
    for (std::size_t j = at + 1; j < frameEvents.size() && !another; ++j)
        another = frameEvents[j].kind == InputState::Kind::TouchDown && frameEvents[j].code != e.code;
    // run() has applied this event already, so a size of 1 means that this finger is the only one
    // down.
    if (engine.rawInput.touches.size() == 1 && !touchGesture && !another) {
        pressFinger = e.code;
        pointerDown(e.pos);
        return;
    }
    // A second finger: the press of the first comes to nothing more (no click, no drag).
    touchGesture = true;
    // With no finger recorded and touchGesture set, a later touchUp() releases nothing and run()
    // no longer takes this finger's moves for the press.
    pressFinger = -1;
    if (SceneObject* control = pressedControl.get())
        if (auto* b = control->get<Button>())
            b->pressed = false;
    pressedControl = ObjectRef();
    pressedUi = ObjectRef();
    pressedArea = ObjectRef();
}

void PressRouter::touchUp(const InputState::Event& e) {
    if (e.code == pressFinger && !touchGesture) {
        pressFinger = -1;
        pointerUp(e.pos);
    }
    // Lifting one of two fingers leaves the gesture on; the finger that remains does not start to
    // press.
    if (engine.rawInput.touches.empty())
        touchGesture = false;
}

void PressRouter::run() {
    engine.rawInput.beginFrame(frameEvents);
    if (engine.frameObserver && !frameEvents.empty())
        engine.frameObserver->inputEvents(frameEvents);
    for (std::size_t i = 0; i < frameEvents.size(); ++i) {
        auto& e = frameEvents[i];
        // Front ends feed window pixels; the game counts from its own screen's corner.
        e.pos = engine.fit.toScreen(e.pos);
        const bool pressMoves =
            e.kind == InputState::Kind::PointerMove ||
            (e.kind == InputState::Kind::TouchMove && e.code == pressFinger && !touchGesture);
        if (pressMoves && pressedUi)
            handOverDrag(e.pos);
        engine.rawInput.apply(e);
        if (e.kind == InputState::Kind::PointerDown && e.code == 0)
            pointerDown(e.pos);
        else if (e.kind == InputState::Kind::PointerUp && e.code == 0)
            pointerUp(e.pos);
        else if (e.kind == InputState::Kind::TouchDown)
            touchDown(e, i);
        else if (e.kind == InputState::Kind::TouchUp)
            touchUp(e);
    }
    frameEvents.clear();
    framePresses.clear();
    // The queue is swapped out before any callback runs, so a press queued from an onPress waits
    // for the next run() and does not disturb this loop.
    framePresses.swap(pressQueue);
    for (ObjectRef& r : framePresses)
        if (SceneObject* o = r.get(); o && o->activeInHierarchy())
            pressOn(o);
    framePresses.clear();
    // Runs in the frame of the press itself too, and in frames without events for as long as the
    // area is held.
    if (SceneObject* held = pressedArea.get()) {
        held->forEachComponent(dragScratch, [](Component& c) {
            if (c.isActiveAndEnabled())
                c.onDrag();
        });
    }
}

} // namespace reef
