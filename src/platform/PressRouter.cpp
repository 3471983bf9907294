#include "platform/PressRouter.hpp"

#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Engine.hpp"
#include "platform/EventSystem.hpp"
#include "platform/Image.hpp"
#include "platform/Poses.hpp"
#include "platform/Text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reef {

void PressRouter::freshHitCache() const {
    if (!hitCacheValid || hitCacheTime != engine.clock.time)
        buildHitCache();
}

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

void PressRouter::buildHitCache() const {
    EventSystem* es = EventSystem::current(engine);
    const double now = engine.clock.time;
    hitCacheValid = true;
    hitCacheSystem = es;
    hitCacheTime = now;
    uiTargets.clear();
    areaShapes.clear();
    for (CircleCollider2D* a : engine.lists.areas) {
        if (!a || !a->isActiveAndEnabled())
            continue;
        const SceneObject& o = a->object();
        if (Canvas::canvasOf(o)) {
            // An area laid over a screen page: its clips move it in canvas units, so only their hiding
            // counts (a closed page takes no drags).
            if (Poses::hidden(o, now))
                continue;
            // The sums CircleCollider2D::contains makes, done once.
            Vec3 c = a->transform().position();
            Vec3 s = a->transform().lossyScale();
            float r = a->radius * std::max(std::fabs(s.x), std::fabs(s.y));
            areaShapes.push_back({a, c.x + a->offset.x * s.x, c.y + a->offset.y * s.y, r, c.z, false});
            continue;
        }
        // Where it is drawn: a copy's intro clip grows its press area with its picture.
        Poses::World w;
        if (!Poses::world(o, now, w))
            continue;
        Vec3 c = w.position + w.matrix * Vec3{a->offset.x, a->offset.y, 0};
        float sx = std::hypot(w.matrix.m[0][0], w.matrix.m[1][0]);
        float sy = std::hypot(w.matrix.m[0][1], w.matrix.m[1][1]);
        const Camera* cam = engine.mainCamera();
        areaShapes.push_back({a, c.x, c.y, a->radius * std::max(sx, sy), c.z, cam && cam->zooms(o)});
    }
    if (!es || !es->isActiveAndEnabled())
        return;
    // The active root canvases in hierarchy order (scene roots, then survivors, children in order), as a
    // walk of the scene would meet them. The list and each entry's path are kept from press to press.
    std::size_t rootCount = 0;
    for (Canvas* c : engine.lists.canvases) {
        SceneObject& o = c->object();
        if (!o.activeInHierarchy() || o.get<Canvas>() != c || (o.parent() && Canvas::canvasOf(*o.parent())))
            continue;
        if (rootCount == uiRoots.size())
            uiRoots.emplace_back();
        UiRoot& r = uiRoots[rootCount++];
        r.at.clear();
        r.object = &o;
        r.canvas = c;
        const SceneObject* top = &o;
        for (; top->parent(); top = top->parent()) {
            const auto& kids = top->parent()->children();
            r.at.push_back(static_cast<std::size_t>(std::find(kids.begin(), kids.end(), top) - kids.begin()));
        }
        auto inScene = std::find(engine.sceneRoots.begin(), engine.sceneRoots.end(), top);
        r.at.push_back(inScene != engine.sceneRoots.end()
                           ? static_cast<std::size_t>(inScene - engine.sceneRoots.begin())
                           : engine.sceneRoots.size() +
                                 static_cast<std::size_t>(std::find(engine.survivorRoots.begin(),
                                                                    engine.survivorRoots.end(), top) -
                                                          engine.survivorRoots.begin()));
        std::reverse(r.at.begin(), r.at.end());
    }
    const auto rootsEnd = uiRoots.begin() + static_cast<std::ptrdiff_t>(rootCount);
    std::sort(uiRoots.begin(), rootsEnd, [](const UiRoot& x, const UiRoot& y) { return x.at < y.at; });
    for (auto it = uiRoots.begin(); it != rootsEnd; ++it) {
        SceneObject& o = *it->object;
        const float factor = it->canvas->scaleFactor();
        ScreenRect screen{0, 0, static_cast<float>(engine.screenW), static_cast<float>(engine.screenH)};
        Poses::Ui top;
        if (!Poses::uiChild(Poses::Ui{}, o, screen, factor, now, top))
            continue;
        for (SceneObject* c : o.children())
            addUiTargets(*c, top, it->canvas->sortingOrder, factor, now);
    }
}

void PressRouter::addUiTargets(SceneObject& e, const Poses::Ui& above, int order, float factor,
                               double now) const {
    // Each element's rectangle where its clips and its ancestors' clips put it now, as it is drawn.
    ScreenRect laid;
    Poses::Ui f;
    if (!e.activeInHierarchy() || !Canvas::screenRect(e, laid) ||
        !Poses::uiChild(above, e, laid, factor, now, f))
        return;
    bool target = false;
    if (auto* b = e.get<Button>(); b && b->enabled())
        target = true;
    if (auto* img = e.get<Image>(); img && img->enabled() && img->raycastTarget)
        target = true;
    if (auto* t = e.get<Text>(); t && t->enabled() && t->raycastTarget)
        target = true;
    if (target) {
        ScreenRect r = f.place(laid);
        uiTargets.push_back(
            {&e,
             {std::fmin(r.x, r.x + r.w), std::fmin(r.y, r.y + r.h), std::fabs(r.w), std::fabs(r.h)},
             order});
    }
    for (SceneObject* c : e.children())
        addUiTargets(*c, f, order, factor, now);
}

SceneObject* PressRouter::uiHit(Vec2 p) const {
    EventSystem* es = EventSystem::current(engine);
    if (!es || !es->isActiveAndEnabled())
        return nullptr;
    if (!hitCacheValid || hitCacheSystem != es || hitCacheTime != engine.clock.time)
        buildHitCache();
    SceneObject* hit = nullptr;
    int hitOrder = std::numeric_limits<int>::min();
    // Later in the hierarchy draws on top, so the last hit wins.
    for (const UiTarget& t : uiTargets)
        if (t.rect.contains(p) && t.order >= hitOrder) {
            hit = t.object;
            hitOrder = t.order;
        }
    return hit;
}

namespace {
// An area of the page that holds `element` (its parent is an ancestor of the element) that takes drags: a
// popup over a page keeps its drags to itself.
bool dragsPageOf(const SceneObject& area, const SceneObject& element) {
    bool takesDrags = false;
    for (const auto& c : area.components())
        takesDrags = takesDrags || (c->type().hasDrag && c->isActiveAndEnabled());
    for (const SceneObject* up = element.parent(); up && area.parent() && takesDrags; up = up->parent())
        if (up == area.parent())
            return true;
    return false;
}
} // namespace

SceneObject* PressRouter::areaHit(Vec2 p, const SceneObject* dragsFor) const {
    Camera* cam = engine.mainCamera();
    if (!cam)
        return nullptr;
    freshHitCache();
    Vec3 w = cam->screenToWorld(p);
    SceneObject* best = nullptr;
    float bestZ = std::numeric_limits<float>::infinity();
    // Outside the zoom's window nothing the zoom moves is drawn, so nothing of it is pressed there.
    const bool inWindow = cam->inZoomWindow(w);
    for (const AreaShape& a : areaShapes) {
        if (a.zoomed && !inWindow)
            continue;
        float dx = w.x - a.cx, dy = w.y - a.cy;
        if (!(dx * dx + dy * dy <= a.radius * a.radius) || !(a.z < bestZ))
            continue;
        if (dragsFor && !dragsPageOf(a.area->object(), *dragsFor))
            continue;
        bestZ = a.z;
        best = &a.area->object();
    }
    return best;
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
    pressedControl = ObjectRef();
    pressedArea = ObjectRef();
    pressOrigin = p;
    pressedUi = ObjectRef();
    if (SceneObject* ui = uiHit(p)) {
        pressedUi = ObjectRef(ui);
        // The nearest button at or above the hit element takes the press.
        for (SceneObject* o = ui; o; o = o->parent())
            if (auto* b = o->get<Button>(); b && b->enabled()) {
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
    engine.rawInput.apply({InputState::Kind::PointerMove, 0, pressOrigin});
    pressOn(area);
}

void PressRouter::pointerUp(Vec2 p) {
    if (SceneObject* control = pressedControl.get()) {
        auto* b = control->get<Button>();
        if (b)
            b->pressed = false;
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
    if (engine.rawInput.touches.size() == 1 && !touchGesture && !another) {
        pressFinger = e.code;
        pointerDown(e.pos);
        return;
    }
    // A second finger: the press of the first comes to nothing more (no click, no drag).
    touchGesture = true;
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
    if (engine.rawInput.touches.empty())
        touchGesture = false;
}

void PressRouter::run() {
    engine.rawInput.beginFrame(frameEvents);
    if (engine.frameObserver && !frameEvents.empty())
        engine.frameObserver->inputEvents(frameEvents);
    // The fixed steps and routines before this may have moved anything, and so may each press.
    layoutChanged();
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
        layoutChanged();
    }
    frameEvents.clear();
    framePresses.clear();
    framePresses.swap(pressQueue);
    for (ObjectRef& r : framePresses)
        if (SceneObject* o = r.get(); o && o->activeInHierarchy())
            pressOn(o);
    framePresses.clear();
    if (SceneObject* held = pressedArea.get()) {
        held->forEachComponent(dragScratch, [](Component& c) {
            if (c.isActiveAndEnabled())
                c.onDrag();
        });
    }
}

} // namespace reef
