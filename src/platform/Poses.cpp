/*
 * Samples an object's current clips and folds the result into its parent's frame. World objects
 * carry a position and matrix, beginning with the camera zoom; canvas elements carry a screen
 * scale and offset, beginning at the canvas. Both recursions climb to the top before composing
 * downwards, and give up with false once a hidden ancestor is met. Nothing is kept between calls,
 * so each query samples the whole chain again.
 */
#include "platform/Poses.hpp"

#include "platform/Animation.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/RectTransform.hpp"
#include "platform/SceneObject.hpp"

#include <cmath>

namespace reef {

ClipPose Poses::of(const SceneObject& o, double now, bool& hidden) {
    ClipPose pose;
    auto apply = [&](ClipRef clip, double start) {
        if (!clip)
            return;
        ClipPose p = sampleClip(*clip, static_cast<float>(now - start));
        // With both components active the clips combine: offsets and rotations add, scales and
        // alphas multiply, so two alphas of 0.5 give 0.25.
        pose.position = pose.position + p.position;
        pose.scale = {pose.scale.x * p.scale.x, pose.scale.y * p.scale.y, pose.scale.z * p.scale.z};
        pose.rotation = pose.rotation + p.rotation;
        pose.alpha *= p.alpha;
        // A non-looping clip of length 2 started at 10 can hide the object only before 12; after
        // that its sampled pose still applies but the hiding ends.
        bool playing = clip->loop || now < start + static_cast<double>(clip->length);
        if (!clip->active && playing)
            hidden = true;
    };
    if (const Animation* a = o.get<Animation>(); a && a->enabled())
        apply(a->current, a->startTime);
    if (const Animator* a = o.get<Animator>(); a && a->enabled())
        apply(a->current, a->startTime);
    return pose;
}

bool Poses::hidden(const SceneObject& o, double now) {
    for (const SceneObject* a = &o; a; a = a->parent()) {
        bool h = false;
        of(*a, now, h);
        if (h)
            return true;
    }
    return false;
}

Poses::Motion Poses::motion(const SceneObject& o, double now) {
    Motion m;
    auto add = [&](ClipRef clip, double start) {
        if (!clip || !(clip->loop || now < start + static_cast<double>(clip->length)))
            return;
        // One key is enough to count, even if the value never changes.
        m.place = m.place || !clip->position.empty() || !clip->scale.empty();
        for (const Keyframe& k : clip->rotation) {
            m.turn = m.turn || k.value.z != 0;
            m.tilt = m.tilt || k.value.x != 0 || k.value.y != 0;
        }
        m.hiding = m.hiding || !clip->active;
    };
    if (const Animation* a = o.get<Animation>(); a && a->enabled())
        add(a->current, a->startTime);
    if (const Animator* a = o.get<Animator>(); a && a->enabled())
        add(a->current, a->startTime);
    return m;
}

bool Poses::worldChild(const World& parent, const SceneObject& o, double now, World& out) {
    bool hide = false;
    ClipPose pose = of(o, now, hide);
    if (hide)
        return false;
    const Transform& tr = o.transform;
    Vec3 s = tr.localScale();
    // The clip's offset joins the local position before the parent's matrix, so under a parent
    // scaled by 2 an offset of 3 moves the object 6.
    out.position = parent.position + parent.matrix * (tr.localPosition() + pose.position);
    out.matrix = parent.matrix * Mat3::fromEuler(tr.localEulerAngles() + pose.rotation) *
                 Mat3::fromScale({s.x * pose.scale.x, s.y * pose.scale.y, s.z * pose.scale.z});
    out.alpha = parent.alpha * pose.alpha;
    return true;
}

Poses::World Poses::root(const SceneObject& root) {
    World f;
    const Camera* camera = root.engine().mainCamera();
    if (!camera || !camera->zooms(root))
        return f;
    float scale = 1;
    camera->zoomFrame(f.position, scale);
    // Depth stays as it is, so the zoom never changes what is drawn in front.
    f.matrix = Mat3::fromScale({scale, scale, 1});
    return f;
}

bool Poses::world(const SceneObject& o, double now, World& out) {
    World parent;
    if (const SceneObject* p = o.parent()) {
        if (!world(*p, now, parent))
            return false;
    } else {
        parent = root(o);
    }
    return worldChild(parent, o, now, out);
}

bool Poses::uiChild(const Ui& parent, const SceneObject& e, const ScreenRect& laid, float factor, double now,
                    Ui& out) {
    bool hide = false;
    ClipPose pose = of(e, now, hide);
    if (hide)
        return false;
    ScreenRect r = parent.place(laid);
    const RectTransform* rt = e.get<RectTransform>();
    Vec2 pivot = rt ? rt->pivot() : Vec2{0.5f, 0.5f};
    // The pivot is taken from the rectangle as the parent's frame already placed it, so both work
    // in the same screen pixels.
    float pvx = r.x + r.w * pivot.x, pvy = r.y + r.h * pivot.y;
    // The element's own pose: scale about its pivot, then the offset (canvas units, y up).
    out.sx = parent.sx * pose.scale.x;
    out.sy = parent.sy * pose.scale.y;
    // Keeps the pivot fixed while scaling: with an identity parent, pivot 100 and scale 2, the
    // offset is -100, so 100 stays at 100 and 110 goes to 120.
    out.tx = (parent.tx - pvx) * pose.scale.x + pvx + pose.position.x * factor;
    out.ty = (parent.ty - pvy) * pose.scale.y + pvy + pose.position.y * factor;
    out.alpha = parent.alpha * pose.alpha;
    return true;
}

namespace {
bool uiFrame(const SceneObject& e, double now, Poses::Ui& out, float& factor) {
    const SceneObject* parent = e.parent();
    ScreenRect laid;
    Poses::Ui above;
    // The recursion ends at a canvas with no canvas above it: it fills the screen, and its factor
    // passes back down through the reference. A nested canvas is treated as an ordinary element.
    if (Canvas* c = e.get<Canvas>(); c && (!parent || !Canvas::canvasOf(*parent))) {
        factor = c->scaleFactor();
        laid = {0, 0, static_cast<float>(e.engine().screenWidth()),
                static_cast<float>(e.engine().screenHeight())};
    } else if (!parent || !uiFrame(*parent, now, above, factor) || !Canvas::screenRect(e, laid)) {
        return false;
    }
    return Poses::uiChild(above, e, laid, factor, now, out);
}
} // namespace

bool Poses::uiRect(const SceneObject& e, double now, ScreenRect& out) {
    Ui f;
    float factor = 1;
    ScreenRect laid;
    // The frame already includes the element's own pose, so the plain laid-out rectangle is
    // fetched again and placed once.
    if (!uiFrame(e, now, f, factor) || !Canvas::screenRect(e, laid))
        return false;
    ScreenRect r = f.place(laid);
    // Mirroring leaves negative sizes: x 150 with width -100 becomes x 50 with width 100.
    out = {std::fmin(r.x, r.x + r.w), std::fmin(r.y, r.y + r.h), std::fabs(r.w), std::fabs(r.h)};
    return true;
}

} // namespace reef
