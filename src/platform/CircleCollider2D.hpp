#pragma once
#include "platform/CircleShape.hpp"
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Reflector.hpp"

#include <string_view>

namespace reef {

/// A circular press area around the object's position.
class CircleCollider2D final : public Reflected<CircleCollider2D>, public CircleShape {
public:
    static constexpr std::string_view typeName = "CircleCollider2D";

    void reflect(Reflector& r) override {
        r("radius", radius);
        r("offset", offset);
    }
    void onEnable() override;
    void onDisable() override;
    /// True when the world point lies inside the circle.
    bool contains(Vec2 world) const;

private:
    friend class Engine;
    friend class FrameLists;
};

} // namespace reef
