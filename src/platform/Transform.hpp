#pragma once
#include "platform/LayoutVersion.hpp"
#include "platform/Math.hpp"

namespace reef {

class SceneObject;

/// Position, rotation (Euler degrees) and scale of a scene object relative to its parent.
class Transform {
public:
    /// Position relative to the parent, world units.
    const Vec3& localPosition() const { return pos; }
    /// Rotation relative to the parent, Euler degrees.
    const Vec3& localEulerAngles() const { return euler; }
    /// Scale relative to the parent.
    const Vec3& localScale() const { return scale; }
    /// Moves the object relative to its parent.
    void setLocalPosition(Vec3 v) { write(pos, v); }
    /// Turns the object relative to its parent, Euler degrees.
    void setLocalEulerAngles(Vec3 v) { write(euler, v); }
    /// Scales the object relative to its parent.
    void setLocalScale(Vec3 v) { write(scale, v); }

    /// The object this transform belongs to.
    SceneObject& object() const { return *owner; }
    /// The parent's transform, or nullptr at a root.
    Transform* parent() const;
    /// Moves the object under `parent` (nullptr: to the scene root). With `keepWorld` the world position,
    /// rotation and scale stay as they were; otherwise the local values stay.
    void setParent(Transform* parent, bool keepWorld = true);

    /// Position in world units.
    Vec3 position() const;
    /// Moves the object so that its world position is `world`.
    void setPosition(Vec3 world);
    /// World rotation as Euler degrees.
    Vec3 eulerAngles() const;
    /// Rotates the object so that its world rotation is `worldDeg`.
    void setEulerAngles(Vec3 worldDeg);
    /// The product of the scales up the hierarchy (exact without rotations).
    Vec3 lossyScale() const;

    /// World rotation-and-scale matrix.
    Mat3 worldMatrix() const;
    /// World rotation only.
    Mat3 worldRotation() const;

    /// World position and scale when neither this transform nor an ancestor is rotated (false otherwise);
    /// the same values position() works with, for callers that move many children of one parent.
    bool unrotatedWorldPose(Vec3& position, Vec3& scale) const;

private:
    friend class SceneObject;
    // The physics step writes a pose for every body and marks the layout changed once for all of them.
    friend class PhysicsBodies;
    // A copy is placed before it enters the world, which marks the layout changed.
    friend class Engine;
    void placeCopy(Vec3 position, Vec3 eulerDeg) {
        pos = position;
        euler = eulerDeg;
    }
    // Only an object makes one, as its member, and gives it itself as owner; assigning one would hand it
    // another object's.
    Transform() = default;
    Transform(const Transform& from) = default;
    Transform& operator=(const Transform&) = delete;
    // A copy takes its original's local pose whole, before anything (a press) can have seen it: the record
    // is copied as one block and given its owner, which is fewer moves than field by field.
    Transform(const Transform& from, SceneObject* object) : Transform(from) { owner = object; }
    // Every write goes through here, so that presses know their hit shapes may have moved.
    static void write(Vec3& field, Vec3 v) {
        if (field == v)
            return;
        field = v;
        LayoutVersion::bump();
    }
    Vec3 pos;
    Vec3 euler;
    Vec3 scale{1, 1, 1};
    SceneObject* owner = nullptr;
};

} // namespace reef
