/*
 * Finds the screen rectangle of a UI element afresh on each request, with nothing cached. The walk
 * climbs from the element to its outermost canvas, which covers the whole screen and sets the unit
 * factor. On the way back down each level places its rectangle inside its parent's and folds its
 * own scale into the running one.
 */
#include "platform/Canvas.hpp"

#include "platform/Engine.hpp"
#include "platform/RectTransform.hpp"

#include <cmath>

namespace reef {

// The engine keeps every created canvas, so a press looks at the UI without walking the whole scene.
void Canvas::awake() {
    engine().registerCanvas(this);
}
void Canvas::onDestroy() {
    engine().unregisterCanvas(this);
}

float Canvas::scaleFactor() const {
    const Engine& e = const_cast<Canvas*>(this)->engine();
    float w = static_cast<float>(e.screenWidth()) / referenceResolution.x;
    // The blend is a weighted geometric mean: ratios 2 and 0.5 at 0.5 give 1, where a plain
    // average would give 1.25.
    float h = static_cast<float>(e.screenHeight()) / referenceResolution.y;
    // Blend of fitting the width and fitting the height, in log space.
    return std::exp(std::log(w) * (1 - matchWidthOrHeight) + std::log(h) * matchWidthOrHeight);
}

Canvas* Canvas::canvasOf(const SceneObject& element) {
    Canvas* found = nullptr;
    for (const SceneObject* o = &element; o; o = o->parent())
        if (Canvas* c = o->get<Canvas>())
            found = c; // the outermost canvas rules
    return found;
}

namespace {
struct Layout {
    ScreenRect rect; // unscaled, in the parent's scaled frame
    float sx = 1, sy = 1, tx = 0, ty = 0;
};

bool layoutOf(const SceneObject& e, Layout& out, float& factor) {
    const SceneObject* parent = e.parent();
    Canvas* canvas = e.get<Canvas>();
    // A canvas nested under another is laid out like an ordinary element.
    if (canvas && (!parent || !Canvas::canvasOf(*parent))) {
        factor = canvas->scaleFactor();
        const Engine& eng = e.engine();
        out.rect = {0, 0, static_cast<float>(eng.screenWidth()), static_cast<float>(eng.screenHeight())};
        return true;
    }
    if (!parent)
        return false;
    Layout p;
    if (!layoutOf(*parent, p, factor))
        return false;
    const ScreenRect& P = p.rect;
    // Without a RectTransform an element takes its parent's whole rectangle and scales about the
    // middle.
    ScreenRect r = P;
    Vec2 pivot{0.5f, 0.5f};
    if (const RectTransform* rt = e.get<RectTransform>()) {
        float ax0 = P.x + rt->anchorMin().x * P.w, ay0 = P.y + rt->anchorMin().y * P.h;
        float ax1 = P.x + rt->anchorMax().x * P.w, ay1 = P.y + rt->anchorMax().y * P.h;
        // sizeDelta adds to the span between the anchors: anchors 0 and 1 in a 720 wide parent
        // with -40 at factor 1 give 680, while equal anchors leave sizeDelta as the whole width.
        float w = (ax1 - ax0) + rt->sizeDelta().x * factor;
        float h = (ay1 - ay0) + rt->sizeDelta().y * factor;
        float px = ax0 + (ax1 - ax0) * rt->pivot().x + rt->anchoredPosition().x * factor;
        float py = ay0 + (ay1 - ay0) * rt->pivot().y + rt->anchoredPosition().y * factor;
        r = {px - w * rt->pivot().x, py - h * rt->pivot().y, w, h};
        pivot = rt->pivot();
    }
    // The element's own scale works about its pivot and carries over to its children.
    Vec3 s = e.transform.localScale();
    float pvx = r.x + r.w * pivot.x, pvy = r.y + r.h * pivot.y;
    out.rect = r;
    out.sx = p.sx * s.x;
    out.sy = p.sy * s.y;
    // The pivot must stay put under the scale: pivot 100 and scale 2 under an unscaled parent give
    // tx -100, so 100 stays at 100 and 150 goes to 200.
    out.tx = p.sx * (pvx - pvx * s.x) + p.tx;
    out.ty = p.sy * (pvy - pvy * s.y) + p.ty;
    return true;
}
} // namespace

bool Canvas::screenRect(const SceneObject& element, ScreenRect& out) {
    Layout l;
    float factor = 1;
    if (!layoutOf(element, l, factor))
        return false;
    float x0 = l.rect.x * l.sx + l.tx, y0 = l.rect.y * l.sy + l.ty;
    float x1 = (l.rect.x + l.rect.w) * l.sx + l.tx, y1 = (l.rect.y + l.rect.h) * l.sy + l.ty;
    // A negative scale swaps the corners, so they are sorted to keep width and height positive.
    out = {std::fmin(x0, x1), std::fmin(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    return true;
}

} // namespace reef
