#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Reflector.hpp"

#include <string_view>

namespace reef {

/// An orthographic camera; its aspect follows the screen size in pixels.
class Camera : public Reflected<Camera> {
public:
    static constexpr std::string_view typeName = "Camera";
    float orthographicSize = 5; ///< Half the visible height, world units.
    Color backgroundColor{0.05f, 0.2f, 0.4f, 1};

    void reflect(Reflector& r) override {
        r("orthographicSize", orthographicSize);
        r("backgroundColor", backgroundColor);
    }
    void onEnable() override;
    void onDisable() override;
    /// Screen width divided by height.
    float aspect() const;
    /// Pixels from the bottom-left corner to world units (z 0).
    Vec3 screenToWorld(Vec2 screen) const;
    /// World units to pixels from the bottom-left corner.
    Vec2 worldToScreen(Vec3 world) const;
};

} // namespace reef
