#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Reflector.hpp"

#include <string_view>

namespace reef {

/// A 2D rigid body moved by the physics step: velocity, spin and gravity.
class Rigidbody2D : public Reflected<Rigidbody2D> {
public:
    static constexpr std::string_view typeName = "Rigidbody2D";
    static constexpr float gravity = -9.81f; ///< World units per second squared.
    Vec2 velocity;                           ///< World units per second.
    float angularVelocity = 0;               ///< Degrees per second about the screen axis.
    float gravityScale = 1;
    bool isKinematic = false; ///< Kinematic bodies ignore gravity.

    void reflect(Reflector& r) override {
        r("velocity", velocity);
        r("angularVelocity", angularVelocity);
        r("gravityScale", gravityScale);
        r("isKinematic", isKinematic);
    }
    void onEnable() override;
    void onDisable() override;
    /// Advances the body by `dt` seconds.
    void integrate(float dt);

    /// The last parent pose a physics step worked out; bodies of one parent share it.
    struct ParentPose {
        const Transform* parent = nullptr;
        bool unrotated = false;
        Vec3 position, scale;
    };
    /// Advances the body as integrate() does, taking the parent's world pose from `cache` when it is the
    /// same parent. The caller drops the cache once a body that may be an ancestor of it has moved.
    void integrate(float dt, ParentPose& cache);

private:
    friend class Engine;
    friend class FrameLists;
    std::int32_t bodyIndex = -1;
};

} // namespace reef
