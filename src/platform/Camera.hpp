#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

/// An orthographic camera; its aspect follows the screen size in pixels.
class Camera final : public Reflected<Camera> {
public:
    static constexpr std::string_view typeName = "Camera";
    float orthographicSize = 5; ///< Half the visible height, world units.
    Color backgroundColor{0.05f, 0.2f, 0.4f, 1};
    /// Magnification of the world, 1 or more; what is drawn and what presses hit both go through it.
    float zoom = 1;
    /// How far the middle of the zoomed view is from the camera's position, world units.
    Vec2 zoomPan;
    /// Root objects of the world that the zoom leaves where they are (bars drawn in the world).
    std::vector<ObjectRef> fixedRoots;
    /// The part of the world (as 1x draws it) that shows what the zoom moves, lower-left and upper-right
    /// corners: what is moved outside it is neither drawn nor pressed while zoomed. No part while min > max.
    Vec2 zoomWindowMin{1, 1};
    Vec2 zoomWindowMax{0, 0};

    void reflect(Reflector& r) override {
        r("orthographicSize", orthographicSize);
        r("backgroundColor", backgroundColor);
        r("zoom", zoom);
        r("zoomPan", zoomPan);
        r("fixedRoots", fixedRoots);
        r("zoomWindowMin", zoomWindowMin);
        r("zoomWindowMax", zoomWindowMax);
    }
    void onEnable() override;
    void onDisable() override;
    /// Screen width divided by height.
    float aspect() const;
    /// Pixels from the bottom-left corner to world units (z 0).
    Vec3 screenToWorld(Vec2 screen) const;
    /// World units to pixels from the bottom-left corner.
    Vec2 worldToScreen(Vec3 world) const;

    /// Whether the zoom moves `o`: every world object but those under an unzoomed root.
    bool zooms(const SceneObject& o) const;
    /// Whether `o` is under one of the roots the zoom leaves where they are, whatever the zoom is now.
    bool holdsStill(const SceneObject& o) const;
    /// False for a drawn point outside the zoom's window while zoomed (what is moved there is not shown).
    bool inZoomWindow(Vec3 drawn) const;
    /// Where the zoom draws a world point (depth unchanged).
    Vec3 zoomed(Vec3 world) const;
    /// The world point the zoom draws at `drawn`: the inverse of zoomed().
    Vec3 unzoomed(Vec3 drawn) const;
    /// The zoom as a frame put above the roots it moves: the offset of the world's origin and its scale.
    void zoomFrame(Vec3& offset, float& scale) const;
};

} // namespace reef
