#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Reflector.hpp"

#include <cstdint>
#include <string_view>

namespace reef {

/// A press area's circle and its place among the engine's press areas: one block of 16 bytes, which a
/// copy moves at once rather than field by field. A copy starts with its template's place, which is
/// harmless: a place counts only where the list holds that very area.
class CircleShape {
public:
    float radius = 0.5f; ///< World units, times the object's world scale.
    Vec2 offset;

protected:
    std::int32_t areaIndex = -1;
};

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
