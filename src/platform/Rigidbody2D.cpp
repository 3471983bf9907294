#include "platform/Rigidbody2D.hpp"

#include "platform/Engine.hpp"

namespace reef {

namespace {
Vec3 mul3(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
} // namespace

void Rigidbody2D::onEnable() {
    engine().registerBody(this);
}
void Rigidbody2D::onDisable() {
    engine().unregisterBody(this);
}

void Rigidbody2D::integrate(float dt) {
    if (!isKinematic)
        velocity.y += gravity * gravityScale * dt;
    Transform& t = transform();
    Vec3 p = t.position();
    t.setPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
    if (angularVelocity != 0) {
        Vec3 e = t.localEulerAngles();
        e.z += angularVelocity * dt;
        t.setLocalEulerAngles(e);
    }
}

void Rigidbody2D::integrate(float dt, ParentPose& cache) {
    Transform& t = object().transform;
    const SceneObject* parentObject = object().parent();
    const Transform* p = parentObject ? &parentObject->transform : nullptr;
    if (!p) {
        integrate(dt);
        return;
    }
    if (cache.parent != p) {
        cache.parent = p;
        cache.unrotated = p->unrotatedWorldPose(cache.position, cache.scale);
    }
    if (!cache.unrotated) {
        integrate(dt);
        return;
    }
    // The sums of position() and setPosition() for an unrotated parent, in the same order.
    if (!isKinematic)
        velocity.y += gravity * gravityScale * dt;
    const Vec3 at = cache.position + mul3(cache.scale, t.localPosition());
    const Vec3 to{at.x + velocity.x * dt, at.y + velocity.y * dt, at.z};
    const Vec3 d = to - cache.position;
    const Vec3 s = cache.scale;
    t.setLocalPosition({s.x != 0 ? d.x / s.x : d.x, s.y != 0 ? d.y / s.y : d.y, s.z != 0 ? d.z / s.z : d.z});
    if (angularVelocity != 0) {
        Vec3 e = t.localEulerAngles();
        e.z += angularVelocity * dt;
        t.setLocalEulerAngles(e);
    }
}

} // namespace reef
