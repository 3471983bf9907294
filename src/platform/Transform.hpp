#pragma once
#include "platform/Math.hpp"

namespace reef {

class SceneObject;

/// Position, rotation (Euler degrees) and scale of a scene object relative to its parent.
class Transform {
public:
    Vec3 localPosition;
    Vec3 localEulerAngles;
    Vec3 localScale{1, 1, 1};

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
    SceneObject* owner = nullptr;
};

} // namespace reef
