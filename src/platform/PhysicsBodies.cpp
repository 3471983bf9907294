#include "platform/PhysicsBodies.hpp"

#include "platform/Rigidbody2D.hpp"
#include "platform/SceneObject.hpp"

namespace reef {

namespace {
constexpr std::size_t prefetchAhead = 8;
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
    slots.push_back({body.own, &body, &body.object(), body.object().parent()});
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

void PhysicsBodies::reparented(const SceneObject& object) {
    if (slots.empty())
        return;
    for (const auto& c : object.components())
        if (auto* b = dynamic_cast<Rigidbody2D*>(c.get()); b && motionOf(*b))
            slots[static_cast<std::size_t>(b->bodyIndex)].parent = object.parent();
}

void PhysicsBodies::ParentPose::fill(const SceneObject& parentObject) {
    parent = &parentObject;
    unrotated = parentObject.transform.unrotatedWorldPose(position, scale);
    depth = 0;
    for (const SceneObject* a = &parentObject; a; a = a->parent()) {
        if (depth == maxDepth) {
            depth = 0;
            return;
        }
        line[depth++] = a;
    }
}

bool PhysicsBodies::ParentPose::onLine(const SceneObject& object) const {
    if (depth == 0)
        return object.childCount() != 0;
    for (int i = 0; i < depth; ++i)
        if (line[i] == &object)
            return true;
    return false;
}

namespace {
// The sums of position() and setPosition() for an unrotated parent, in the same order: the new local
// position.
inline Vec3 movedInUnrotated(Vec3 local, float dx, float dy, Vec3 parentPosition, Vec3 parentScale) {
    const Vec3 at = parentPosition + mul3(parentScale, local);
    const Vec3 to{at.x + dx, at.y + dy, at.z};
    const Vec3 d = to - parentPosition;
    const Vec3 sc = parentScale;
    return {sc.x != 0 ? d.x / sc.x : d.x, sc.y != 0 ? d.y / sc.y : d.y, sc.z != 0 ? d.z / sc.z : d.z};
}
} // namespace

void PhysicsBodies::moveUnderParent(Slot& s, float dx, float dy, ParentPose& cache) {
    Transform& t = s.object->transform;
    if (cache.parent != s.parent)
        cache.fill(*s.parent);
    if (cache.unrotated) {
        t.pos = movedInUnrotated(t.pos, dx, dy, cache.position, cache.scale);
    } else {
        const Vec3 p = t.position();
        t.setPosition({p.x + dx, p.y + dy, p.z});
    }
}

void PhysicsBodies::step(float dt) {
    // Moving a transform calls nothing back, so no body joins or leaves during the walk. Per body the walk
    // reads its slot and writes its object's transform; a root's world position is its local one.
    ParentPose pose;
    const std::size_t n = slots.size();
    // The poses are written straight to the transforms; presses learn that they moved once, here.
    if (n > 0)
        LayoutVersion::bump();
    for (std::size_t i = 0; i < n; ++i) {
        // The transforms lie wherever their objects were made: asking for one a few bodies ahead lets the
        // step wait for many at once instead of for each in turn.
        if (i + prefetchAhead < n)
            __builtin_prefetch(&slots[i + prefetchAhead].object->transform, 1);
        Slot& s = slots[i];
        if (!s.body)
            continue;
        BodyMotion& m = s.motion;
        // The velocity is used as the two numbers it is: read back whole just after one half was written,
        // it would wait for that write to reach the cache.
        const float vx = m.velocity.x;
        float vy = m.velocity.y;
        if (!m.isKinematic) {
            vy += Rigidbody2D::gravity * m.gravityScale * dt;
            m.velocity.y = vy;
        }
        Transform& t = s.object->transform;
        if (!s.parent) {
            const Vec3 p = t.pos;
            t.pos = {p.x + vx * dt, p.y + vy * dt, p.z};
        } else if (s.parent == pose.parent && pose.unrotated) {
            t.pos = movedInUnrotated(t.pos, vx * dt, vy * dt, pose.position, pose.scale);
        } else {
            moveUnderParent(s, vx * dt, vy * dt, pose);
        }
        if (m.angularVelocity != 0)
            t.euler.z += m.angularVelocity * dt;
        // A body that moves the cached parent or one of its ancestors drops it; a child of the cached parent
        // is neither.
        if (pose.parent && s.parent != pose.parent && pose.onLine(*s.object))
            pose = {};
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
