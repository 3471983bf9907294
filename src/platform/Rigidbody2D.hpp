#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/PhysicsBodies.hpp"
#include "platform/Reflector.hpp"

#include <string_view>

namespace reef {

/// A 2D rigid body moved by the physics step: velocity, spin and gravity. While the body is on, its motion
/// is kept with the other bodies' for the step to walk (PhysicsBodies).
class Rigidbody2D : public Reflected<Rigidbody2D> {
public:
    static constexpr std::string_view typeName = "Rigidbody2D";
    static constexpr float gravity = -9.81f; ///< World units per second squared.

    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    /// World units per second.
    Vec2 velocity() const { return motion().velocity; }
    void setVelocity(Vec2 v) { motion().velocity = v; }
    /// Degrees per second about the screen axis.
    float angularVelocity() const { return motion().angularVelocity; }
    void setAngularVelocity(float degreesPerSecond) { motion().angularVelocity = degreesPerSecond; }
    /// Share of the world's gravity that pulls the body.
    float gravityScale() const { return motion().gravityScale; }
    void setGravityScale(float scale) { motion().gravityScale = scale; }
    /// Kinematic bodies ignore gravity.
    bool isKinematic() const { return motion().isKinematic; }
    void setKinematic(bool on) { motion().isKinematic = on; }

    void reflect(Reflector& r) override {
        BodyMotion& m = motion();
        r("velocity", m.velocity);
        r("angularVelocity", m.angularVelocity);
        r("gravityScale", m.gravityScale);
        r("isKinematic", m.isKinematic);
    }
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsBodies;
    BodyMotion& motion();
    const BodyMotion& motion() const { return const_cast<Rigidbody2D*>(this)->motion(); }
    BodyMotion own;                    ///< The motion while the body is not listed.
    PhysicsBodies* listedIn = nullptr; ///< Where its motion is kept while it is on.
    std::int32_t bodyIndex = -1;
};

} // namespace reef
