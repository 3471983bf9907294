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

private:
    friend class Engine;
    std::int32_t bodyIndex = -1;
};

} // namespace reef
