#include "platform/HitShapes.hpp"

#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "platform/LayoutVersion.hpp"
#include "platform/Text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reef {

namespace {
ScreenRect upright(const ScreenRect& r) {
    return {std::fmin(r.x, r.x + r.w), std::fmin(r.y, r.y + r.h), std::fabs(r.w), std::fabs(r.h)};
}

// A turn of the area's own object about z leaves its circle where it is when the circle sits on the
// object's origin, nothing tilts it and the scales above and of the object keep x and y alike.
bool turnKeepsCircle(const SceneObject& o, const CircleCollider2D& a, const Poses::World& parent) {
    const Vec3& e = o.transform.localEulerAngles();
    const Vec3& s = o.transform.localScale();
    const auto& m = parent.matrix.m;
    return a.offset.x == 0 && a.offset.y == 0 && e.x == 0 && e.y == 0 && std::fabs(s.x) == std::fabs(s.y) &&
           m[0][0] * m[0][1] + m[1][0] * m[1][1] == 0 &&
           m[0][0] * m[0][0] + m[1][0] * m[1][0] == m[0][1] * m[0][1] + m[1][1] * m[1][1];
}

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

void HitShapes::update() {
    const double now = engine.clock.time;
    if (builtVersion != LayoutVersion::now() || now < posedAt || canvasesChanged())
        build(now);
    else if (now != posedAt)
        repose(now);
}

bool HitShapes::canvasesChanged() const {
    for (std::size_t i = 0; i < rootCount; ++i) {
        const UiRoot& r = uiRoots[i];
        const Canvas& c = *r.canvas;
        if (c.sortingOrder != r.sortingOrder || !(c.referenceResolution == r.referenceResolution) ||
            c.matchWidthOrHeight != r.matchWidthOrHeight)
            return true;
    }
    return false;
}

void HitShapes::build(double now) {
    builtVersion = LayoutVersion::now();
    posedAt = now;
    areaShapes.clear();
    movingAreas.clear();
    areaLinks.clear();
    uiTargets.clear();
    movingUi.clear();
    movingSteps.clear();
    uiWalked = 0;
    areaChained = 0;
    buildAreas(now);
    buildUi(now);
    // Room for every shape to move, so that a clip starting later costs a build but no allocation.
    movingAreas.reserve(areaShapes.size());
    areaLinks.reserve(areaChained);
    movingUi.reserve(uiTargets.size());
    movingSteps.reserve(uiWalked);
}

void HitShapes::poseArea(AreaShape& s, const Poses::World& w) const {
    const CircleCollider2D& a = *s.area;
    Vec3 c = w.position + w.matrix * Vec3{a.offset.x, a.offset.y, 0};
    float sx = std::hypot(w.matrix.m[0][0], w.matrix.m[1][0]);
    float sy = std::hypot(w.matrix.m[0][1], w.matrix.m[1][1]);
    s.cx = c.x;
    s.cy = c.y;
    s.z = c.z;
    s.radius = a.radius * std::max(sx, sy);
    s.shown = true;
}

void HitShapes::buildAreas(double now) {
    const Camera* cam = engine.mainCamera();
    for (CircleCollider2D* a : engine.lists.areas) {
        if (!a || !a->isActiveAndEnabled())
            continue;
        const SceneObject& o = a->object();
        areaChain.clear();
        for (const SceneObject* up = &o; up; up = up->parent())
            areaChain.push_back(up);
        std::reverse(areaChain.begin(), areaChain.end());
        areaChained += areaChain.size();
        const auto index = static_cast<std::uint32_t>(areaShapes.size());
        if (Canvas::canvasOf(o)) {
            // An area laid over a screen page: its clips move it in canvas units, so only their hiding
            // counts (a closed page takes no drags). The sums CircleCollider2D::contains makes, done once.
            Vec3 c = a->transform().position();
            Vec3 s = a->transform().lossyScale();
            float r = a->radius * std::max(std::fabs(s.x), std::fabs(s.y));
            areaShapes.push_back(
                {c.x + a->offset.x * s.x, c.y + a->offset.y * s.y, r, c.z, a, !Poses::hidden(o, now), false});
            if (std::any_of(areaChain.begin(), areaChain.end(),
                            [&](const SceneObject* x) { return Poses::motion(*x, now).hiding; }))
                movingAreas.push_back({index, 0, 0, {}, true});
            continue;
        }
        // Where it is drawn: a copy's intro clip grows its press area with its picture. The camera's zoom is
        // left to the press, so that zooming moves no shape.
        areaShapes.push_back({0, 0, 0, 0, a, false, !cam || !cam->holdsStill(o)});
        Poses::World f;
        Poses::World above;
        std::size_t top = areaChain.size();
        bool shown = true;
        for (std::size_t i = 0; i < areaChain.size() && shown; ++i) {
            const SceneObject& x = *areaChain[i];
            Poses::Motion m = Poses::motion(x, now);
            const bool last = i + 1 == areaChain.size();
            const bool moves =
                m.place || m.hiding || m.tilt || (m.turn && (!last || !turnKeepsCircle(x, *a, f)));
            if (moves && top == areaChain.size()) {
                top = i;
                above = f;
            }
            shown = Poses::worldChild(f, x, now, f);
        }
        if (shown)
            poseArea(areaShapes.back(), f);
        if (top < areaChain.size()) {
            const auto first = static_cast<std::uint32_t>(areaLinks.size());
            areaLinks.insert(areaLinks.end(), areaChain.begin() + static_cast<std::ptrdiff_t>(top),
                             areaChain.end());
            movingAreas.push_back(
                {index, first, static_cast<std::uint32_t>(areaChain.size() - top), above, false});
        }
    }
}

void HitShapes::buildUi(double now) {
    // The active root canvases in hierarchy order (scene roots, then survivors, children in order), as a
    // walk of the scene would meet them. The list and each entry's path are kept from build to build.
    rootCount = 0;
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
        r.sortingOrder = c->sortingOrder;
        r.referenceResolution = c->referenceResolution;
        r.matchWidthOrHeight = c->matchWidthOrHeight;
        const SceneObject* top = &o;
        for (; top->parent(); top = top->parent()) {
            const auto& kids = top->parent()->children();
            r.at.push_back(static_cast<std::size_t>(std::find(kids.begin(), kids.end(), top) - kids.begin()));
        }
        const auto& scene = engine.sceneRoots;
        const auto& survivors = engine.survivorRoots;
        auto inScene = std::find(scene.begin(), scene.end(), top);
        r.at.push_back(inScene != scene.end()
                           ? static_cast<std::size_t>(inScene - scene.begin())
                           : scene.size() +
                                 static_cast<std::size_t>(std::find(survivors.begin(), survivors.end(), top) -
                                                          survivors.begin()));
        std::reverse(r.at.begin(), r.at.end());
    }
    const auto rootsEnd = uiRoots.begin() + static_cast<std::ptrdiff_t>(rootCount);
    std::sort(uiRoots.begin(), rootsEnd, [](const UiRoot& x, const UiRoot& y) { return x.at < y.at; });
    for (auto it = uiRoots.begin(); it != rootsEnd; ++it) {
        SceneObject& o = *it->object;
        const float factor = it->canvas->scaleFactor();
        ScreenRect screen{0, 0, static_cast<float>(engine.screenW), static_cast<float>(engine.screenH)};
        ++uiWalked;
        const Poses::Motion m = Poses::motion(o, now);
        uiPath.clear();
        uiPath.push_back({&o, screen, Poses::Ui{}, m.place || m.hiding, -1});
        // A page a clip hides keeps its controls, hidden, so that the clip that shows it again needs no
        // build.
        Poses::Ui top;
        const bool hidden = !Poses::uiChild(Poses::Ui{}, o, screen, factor, now, top);
        for (SceneObject* c : o.children())
            addUiTargets(*c, top, it->canvas->sortingOrder, factor, now, hidden);
    }
}

void HitShapes::addUiTargets(SceneObject& e, const Poses::Ui& above, int order, float factor, double now,
                             bool hidden) {
    // Each element's rectangle where its clips and its ancestors' clips put it now, as it is drawn.
    ScreenRect laid;
    if (!e.activeInHierarchy() || !Canvas::screenRect(e, laid))
        return;
    ++uiWalked;
    const Poses::Motion m = Poses::motion(e, now);
    uiPath.push_back({&e, laid, above, m.place || m.hiding, -1});
    Poses::Ui f = above;
    hidden = hidden || !Poses::uiChild(above, e, laid, factor, now, f);
    bool target = false;
    if (auto* b = e.get<Button>(); b && b->enabled())
        target = true;
    if (auto* img = e.get<Image>(); img && img->enabled() && img->raycastTarget)
        target = true;
    if (auto* t = e.get<Text>(); t && t->enabled() && t->raycastTarget)
        target = true;
    if (target) {
        const auto index = static_cast<std::uint32_t>(uiTargets.size());
        uiTargets.push_back({&e, upright(f.place(laid)), order, !hidden});
        auto moving = std::find_if(uiPath.begin(), uiPath.end(), [](const UiStep& s) { return s.moves; });
        for (auto it = moving; it != uiPath.end(); ++it)
            if (it->step < 0) {
                it->step = static_cast<std::int32_t>(movingSteps.size());
                movingSteps.push_back(
                    {it->object, it->laid, it == moving ? -1 : (it - 1)->step, it->above, factor, {}, false});
            }
        if (moving != uiPath.end())
            movingUi.push_back({index, static_cast<std::uint32_t>(uiPath.back().step)});
    }
    for (SceneObject* c : e.children())
        addUiTargets(*c, f, order, factor, now, hidden);
    uiPath.pop_back();
}

void HitShapes::repose(double now) {
    posedAt = now;
    for (const MovingArea& m : movingAreas) {
        AreaShape& s = areaShapes[m.shape];
        if (m.laid) {
            s.shown = !Poses::hidden(s.area->object(), now);
            continue;
        }
        Poses::World f = m.above;
        s.shown = true;
        for (std::uint32_t i = 0; i < m.count && s.shown; ++i)
            s.shown = Poses::worldChild(f, *areaLinks[m.first + i], now, f);
        if (s.shown)
            poseArea(s, f);
    }
    for (MovingStep& s : movingSteps) {
        const MovingStep* parent = s.parent < 0 ? nullptr : &movingSteps[static_cast<std::size_t>(s.parent)];
        s.shown = (!parent || parent->shown) &&
                  Poses::uiChild(parent ? parent->frame : s.above, *s.object, s.laid, s.factor, now, s.frame);
    }
    for (const MovingUi& m : movingUi) {
        UiTarget& t = uiTargets[m.target];
        const MovingStep& s = movingSteps[m.step];
        t.shown = s.shown;
        if (s.shown)
            t.rect = upright(s.frame.place(s.laid));
    }
}

SceneObject* HitShapes::ui(Vec2 p) const {
    SceneObject* hit = nullptr;
    int hitOrder = std::numeric_limits<int>::min();
    // Later in the hierarchy draws on top, so the last hit wins.
    for (const UiTarget& t : uiTargets)
        if (t.shown && t.rect.contains(p) && t.order >= hitOrder) {
            hit = t.object;
            hitOrder = t.order;
        }
    return hit;
}

SceneObject* HitShapes::area(Vec2 p, const Camera& camera, const SceneObject* dragsFor) const {
    const Vec3 w = camera.screenToWorld(p);
    // The zoom moves what it moves as a whole, so the press point is taken back through it instead.
    const bool zoomed = camera.zoom != 1 || camera.zoomPan.x != 0 || camera.zoomPan.y != 0;
    const Vec3 under = zoomed ? camera.unzoomed(w) : w;
    // Outside the zoom's window nothing the zoom moves is drawn, so nothing of it is pressed there.
    const bool inWindow = camera.inZoomWindow(w);
    SceneObject* best = nullptr;
    float bestZ = std::numeric_limits<float>::infinity();
    for (const AreaShape& a : areaShapes) {
        if (!a.shown || (a.zoomable && zoomed && !inWindow))
            continue;
        const Vec3& q = a.zoomable ? under : w;
        float dx = q.x - a.cx, dy = q.y - a.cy;
        if (!(dx * dx + dy * dy <= a.radius * a.radius) || !(a.z < bestZ))
            continue;
        if (dragsFor && !dragsPageOf(a.area->object(), *dragsFor))
            continue;
        bestZ = a.z;
        best = &a.area->object();
    }
    return best;
}

} // namespace reef
