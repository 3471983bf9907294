#include "platform/PhysicsBodies.hpp"

#include "platform/Rigidbody2D.hpp"
#include "platform/SceneObject.hpp"

#include <cstring>

namespace reef {

namespace {
constexpr std::size_t prefetchAhead = 8;
// A few hundred bodies' transforms stay in the nearest cache from step to step: there, asking ahead only
// costs.
constexpr std::size_t prefetchFrom = 512;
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
    const SceneObject* parent = body.object().parent();
    slots.push_back({body.own, !parent, &body.object()});
    links.push_back({&body, parent});
}

void PhysicsBodies::remove(Rigidbody2D& body) {
    BodyMotion* m = motionOf(body);
    if (!m)
        return;
    const auto i = static_cast<std::size_t>(body.bodyIndex);
    body.own = slots[i].motion;
    body.listedIn = nullptr;
    body.bodyIndex = -1;
    links[i].body = nullptr;
    slots[i].atRoot = false;
    dirty = true;
}

BodyMotion* PhysicsBodies::motionOf(const Rigidbody2D& body) {
    const std::int32_t i = body.bodyIndex;
    if (body.listedIn != this || i < 0 || static_cast<std::size_t>(i) >= slots.size() ||
        links[static_cast<std::size_t>(i)].body != &body)
        return nullptr;
    return &slots[static_cast<std::size_t>(i)].motion;
}

void PhysicsBodies::reparented(const SceneObject& object) {
    if (slots.empty())
        return;
    for (const auto& c : object.components())
        if (auto* b = dynamic_cast<Rigidbody2D*>(c.get()); b && motionOf(*b)) {
            const auto i = static_cast<std::size_t>(b->bodyIndex);
            links[i].parent = object.parent();
            slots[i].atRoot = !links[i].parent;
        }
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

// `degreesPerSecond != 0` read from the bits: one test, no float compare (NaN spins, as it compares unequal).
// memcpy rather than std::bit_cast, which the web build's libc++ 13 lacks; both compile to one move.
inline bool spins(float degreesPerSecond) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &degreesPerSecond, sizeof bits);
    return (bits & 0x7fffffffu) != 0;
}
} // namespace

// The velocity is used as the two numbers it is: read back whole just after one half was written, it would
// wait for that write to reach the cache.
inline float PhysicsBodies::fall(BodyMotion& m, float dt) {
    float vy = m.velocity.y;
    if (!m.isKinematic) {
        vy += Rigidbody2D::gravity * m.gravityScale * dt;
        m.velocity.y = vy;
    }
    return vy;
}

void PhysicsBodies::stepParented(Slot& s, const SceneObject& parent, float dt, ParentPose& cache) {
    BodyMotion& m = s.motion;
    const float vx = m.velocity.x;
    const float vy = fall(m, dt);
    const float dx = vx * dt, dy = vy * dt;
    Transform& t = s.object->transform;
    if (cache.parent != &parent)
        cache.fill(parent);
    if (cache.unrotated) {
        t.pos = movedInUnrotated(t.pos, dx, dy, cache.position, cache.scale);
    } else {
        const Vec3 p = t.position();
        t.setPosition({p.x + dx, p.y + dy, p.z});
    }
    if (spins(m.angularVelocity))
        t.euler.z += m.angularVelocity * dt;
}

void PhysicsBodies::step(float dt) {
    // Moving a transform calls nothing back, so no body joins or leaves during the walk. Per body the walk
    // reads its slot and writes its object's transform; a root's world position is its local one.
    static_assert(sizeof(Slot) <= 32, "the step reads two bodies a cache line");
    const std::size_t n = slots.size();
    if (n == 0)
        return;
    // The poses are written straight to the transforms; presses learn that they moved once, here.
    LayoutVersion::bump();
    ParentPose pose;
    // Inlined in both loops: called, it would cost as much as the step of a body.
    Slot* const first = slots.data();
    const Link* const link = links.data();
    auto one = [&](Slot & s) __attribute__((always_inline)) {
        if (!s.atRoot) {
            // After a body with a parent the cache holds that parent, whose line its child is not on.
            const Link& l = link[&s - first];
            if (!l.body)
                return;
            if (l.parent != pose.parent || !pose.unrotated) {
                stepParented(s, *l.parent, dt, pose);
                return;
            }
            // The siblings of the last body with a parent move through its pose without a call.
            BodyMotion& m = s.motion;
            const float vx = m.velocity.x;
            const float vy = fall(m, dt);
            Transform& t = s.object->transform;
            t.pos = movedInUnrotated(t.pos, vx * dt, vy * dt, pose.position, pose.scale);
            if (spins(m.angularVelocity))
                t.euler.z += m.angularVelocity * dt;
            return;
        }
        BodyMotion& m = s.motion;
        const float vx = m.velocity.x;
        const float vy = fall(m, dt);
        Transform& t = s.object->transform;
        t.pos.x += vx * dt;
        t.pos.y += vy * dt;
        if (spins(m.angularVelocity))
            t.euler.z += m.angularVelocity * dt;
        // A root that carries the cached parent (it is on the parent's line) drops it.
        if (pose.parent && pose.onLine(*s.object))
            pose = {};
    };
    Slot* s = first;
    Slot* const last = s + n;
    // The transforms lie wherever their objects were made: asking for one a few bodies ahead lets the step
    // wait for many at once instead of for each in turn.
    for (Slot* const asked = n >= prefetchFrom ? last - prefetchAhead : s; s < asked; ++s) {
        __builtin_prefetch(&s[prefetchAhead].object->transform, 1);
        one(*s);
    }
    for (; s != last; ++s)
        one(*s);
}

void PhysicsBodies::compact() {
    if (!dirty)
        return;
    dirty = false;
    std::size_t out = 0;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (Rigidbody2D* b = links[i].body) {
            b->bodyIndex = static_cast<std::int32_t>(out);
            slots[out] = slots[i];
            links[out++] = links[i];
        }
    slots.resize(out);
    links.resize(out);
}

void PhysicsBodies::clear() {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (Rigidbody2D* b = links[i].body) {
            b->own = slots[i].motion;
            b->listedIn = nullptr;
            b->bodyIndex = -1;
        }
    slots.clear();
    links.clear();
    dirty = false;
}

} // namespace reef
