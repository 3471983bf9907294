#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Reflector.hpp"

#include <string_view>

namespace reef {

/// A circular press area around the object's position.
class CircleCollider2D final : public Reflected<CircleCollider2D> {
public:
    static constexpr std::string_view typeName = "CircleCollider2D";
    float radius = 0.5f; ///< World units, times the object's world scale.
    Vec2 offset;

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
    std::int32_t areaIndex = -1;
};

} // namespace reef
