#include "platform/PhysicsBodies.hpp"

#include "platform/Rigidbody2D.hpp"
#include "platform/SceneObject.hpp"

namespace reef {

namespace {
Vec3 mul3(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
} // namespace

PhysicsBodies::~PhysicsBodies() {
    clear();
}

void PhysicsBodies::add(Rigidbody2D& body) {
    if (motionOf(body))
        return;
    body.listedIn = this;
    body.bodyIndex = static_cast<std::int32_t>(slots.size());
    slots.push_back({body.own, &body, &body.object()});
}

void PhysicsBodies::remove(Rigidbody2D& body) {
    BodyMotion* m = motionOf(body);
    if (!m)
        return;
    Slot& s = slots[static_cast<std::size_t>(body.bodyIndex)];
    body.own = s.motion;
    body.listedIn = nullptr;
    body.bodyIndex = -1;
    s.body = nullptr;
    dirty = true;
}

BodyMotion* PhysicsBodies::motionOf(const Rigidbody2D& body) {
    const std::int32_t i = body.bodyIndex;
    if (body.listedIn != this || i < 0 || static_cast<std::size_t>(i) >= slots.size() ||
        slots[i].body != &body)
        return nullptr;
    return &slots[static_cast<std::size_t>(i)].motion;
}

void PhysicsBodies::move(Slot& s, float dt, ParentPose& cache) {
    BodyMotion& m = s.motion;
    Transform& t = s.object->transform;
    const SceneObject* parentObject = s.object->parent();
    if (!m.isKinematic)
        m.velocity.y += Rigidbody2D::gravity * m.gravityScale * dt;
    if (!parentObject) {
        // A root's world position is its local one.
        const Vec3 p = t.localPosition;
        t.localPosition = {p.x + m.velocity.x * dt, p.y + m.velocity.y * dt, p.z};
    } else {
        const Transform* parent = &parentObject->transform;
        if (cache.parent != parent) {
            cache.parent = parent;
            cache.unrotated = parent->unrotatedWorldPose(cache.position, cache.scale);
        }
        if (cache.unrotated) {
            // The sums of position() and setPosition() for an unrotated parent, in the same order.
            const Vec3 at = cache.position + mul3(cache.scale, t.localPosition);
            const Vec3 to{at.x + m.velocity.x * dt, at.y + m.velocity.y * dt, at.z};
            const Vec3 d = to - cache.position;
            const Vec3 sc = cache.scale;
            t.localPosition = {sc.x != 0 ? d.x / sc.x : d.x, sc.y != 0 ? d.y / sc.y : d.y,
                               sc.z != 0 ? d.z / sc.z : d.z};
        } else {
            const Vec3 p = t.position();
            t.setPosition({p.x + m.velocity.x * dt, p.y + m.velocity.y * dt, p.z});
        }
    }
    if (m.angularVelocity != 0)
        t.localEulerAngles.z += m.angularVelocity * dt;
}

void PhysicsBodies::step(float dt) {
    // Moving a transform calls nothing back, so no body joins or leaves during the walk.
    ParentPose pose;
    for (Slot& s : slots) {
        if (!s.body)
            continue;
        move(s, dt, pose);
        // A body that moves the cached parent or one of its ancestors drops it. Only a body with children
        // can be one (a board's copies have none), so most bodies skip the walk up.
        if (!pose.parent || s.object->childCount() == 0)
            continue;
        for (const SceneObject* a = &pose.parent->object(); a; a = a->parent())
            if (a == s.object) {
                pose = {};
                break;
            }
    }
}

void PhysicsBodies::compact() {
    if (!dirty)
        return;
    dirty = false;
    std::size_t out = 0;
    for (const Slot& s : slots)
        if (s.body) {
            s.body->bodyIndex = static_cast<std::int32_t>(out);
            slots[out++] = s;
        }
    slots.resize(out);
}

void PhysicsBodies::clear() {
    for (Slot& s : slots)
        if (s.body) {
            s.body->own = s.motion;
            s.body->listedIn = nullptr;
            s.body->bodyIndex = -1;
        }
    slots.clear();
    dirty = false;
}

} // namespace reef
