/*
 * Works out world position, rotation and scale from each transform's local values by walking up
 * its parents, and turns wanted world values back into local ones. Nothing is cached, so a read
 * costs a walk up the hierarchy. Unrotated chains use plain sums and products per axis; the others
 * go through matrices. The setters end in the setLocal functions, which mark the layout changed.
 */
#include "platform/Transform.hpp"

#include "platform/Engine.hpp"
#include "platform/SceneObject.hpp"

#include <algorithm>

namespace reef {

namespace {
// The test is exact, so even a turn of 360 degrees counts as rotated and takes the matrix route.
bool rotated(const Transform& t) {
    return t.localEulerAngles().x != 0 || t.localEulerAngles().y != 0 || t.localEulerAngles().z != 0;
}
// True when no transform from `t` up has a rotation; then world values follow without matrices (exact).
bool chainUnrotated(const Transform* t) {
    for (; t; t = t->parent())
        if (rotated(*t))
            return false;
    return true;
}
Vec3 mul(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// World position and scale of `t` when neither it nor any ancestor is rotated, in one walk; the same
// sums, in the same order, as working it out parent by parent. False for rotated (or very deep) chains.
bool unrotatedPose(const Transform* t, Vec3& position, Vec3& scale) {
    // A fixed array needs no allocation; a chain of more than 64 transforms gives false and its
    // callers use matrices.
    constexpr int maxDepth = 64;
    const Transform* chain[maxDepth];
    int n = 0;
    for (; t; t = t->parent()) {
        if (n == maxDepth || rotated(*t))
            return false;
        chain[n++] = t;
    }
    // `t` must not be null, or n would be 0 here.
    position = chain[n - 1]->localPosition();
    scale = chain[n - 1]->localScale();
    for (int i = n - 2; i >= 0; --i) {
        // The offset uses the ancestors' scale, before this link's own is multiplied in: a root at
        // x 10 with scale 2 puts a child at local x 3 at 16.
        position = position + mul(scale, chain[i]->localPosition());
        scale = mul(scale, chain[i]->localScale());
    }
    return true;
}
// An axis with scale 0 keeps its value undivided, which avoids infinities.
Vec3 divide(Vec3 a, Vec3 b) {
    return {b.x != 0 ? a.x / b.x : a.x, b.y != 0 ? a.y / b.y : a.y, b.z != 0 ? a.z / b.z : a.z};
}
} // namespace

bool Transform::unrotatedWorldPose(Vec3& position, Vec3& scale) const {
    return unrotatedPose(this, position, scale);
}

Transform* Transform::parent() const {
    SceneObject* p = owner ? owner->parent() : nullptr;
    return p ? &p->transform : nullptr;
}

Mat3 Transform::worldMatrix() const {
    // Scale acts first, then rotation, then the parent's matrix.
    Mat3 local = Mat3::fromEuler(euler) * Mat3::fromScale(scale);
    Transform* p = parent();
    return p ? p->worldMatrix() * local : local;
}

// Scale is left out so that the transpose is the inverse, which setEulerAngles() and setParent()
// rely on.
Mat3 Transform::worldRotation() const {
    Mat3 local = Mat3::fromEuler(euler);
    Transform* p = parent();
    return p ? p->worldRotation() * local : local;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    if (!p)
        return pos;
    Vec3 parentPos, parentScale;
    if (unrotatedPose(p, parentPos, parentScale))
        return parentPos + mul(parentScale, pos);
    return p->position() + p->worldMatrix() * pos;
}

void Transform::setPosition(Vec3 world) {
    Transform* p = parent();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    Vec3 parentPos, parentScale;
    if (unrotatedPose(p, parentPos, parentScale))
        setLocalPosition(divide(world - parentPos, parentScale));
    else
        setLocalPosition(inverse(p->worldMatrix()) * (world - p->position()));
}

Vec3 Transform::eulerAngles() const {
    // Only the parents matter here: without rotation above, the local angles come back exactly,
    // not as an equivalent set from a matrix.
    if (chainUnrotated(parent()))
        return euler;
    return worldRotation().toEuler();
}

void Transform::setEulerAngles(Vec3 worldDeg) {
    Transform* p = parent();
    if (chainUnrotated(p))
        setLocalEulerAngles(worldDeg);
    else
        setLocalEulerAngles((p->worldRotation().transposed() * Mat3::fromEuler(worldDeg)).toEuler());
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? mul(p->lossyScale(), scale) : scale;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    SceneObject& self = *owner;
    SceneObject* target = newParent ? newParent->owner : nullptr;
    if (target == self.parent())
        return;
    // A parent may not move under its own descendant.
    for (SceneObject* a = target; a; a = a->parent())
        if (a == &self)
            return;
    // World values are read before reparent(), because afterwards parent() leads up the new chain.
    Vec3 worldPos = position();
    Vec3 worldEuler = eulerAngles();
    Mat3 worldRot = worldRotation();
    Vec3 worldScale = lossyScale();
    bool wasUnrotated = chainUnrotated(this);

    self.engine().reparent(self, target);

    if (keepWorld) {
        Transform* p = parent();
        if (p && !chainUnrotated(p))
            setLocalEulerAngles((p->worldRotation().transposed() * worldRot).toEuler());
        else
            setLocalEulerAngles(wasUnrotated ? worldEuler : worldRot.toEuler());
        setLocalScale(p ? divide(worldScale, p->lossyScale()) : worldScale);
        setPosition(worldPos);
    }
}

} // namespace reef
