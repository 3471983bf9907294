/*
 * Converts between screen pixels, world points and the zoomed picture of the world, all measured
 * from the camera object's position. The pixel conversions leave the zoom out, so zoomed() comes
 * before worldToScreen(), and unzoomed() after screenToWorld(). Zooming applies to objects whose
 * root is not in fixedRoots.
 */
#include "platform/Camera.hpp"

#include "platform/Engine.hpp"

#include <algorithm>

namespace reef {

void Camera::onEnable() {
    engine().registerCamera(this);
}
void Camera::onDisable() {
    engine().unregisterCamera(this);
}

float Camera::aspect() const {
    const Engine& e = engine();
    return static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight());
}

Vec3 Camera::screenToWorld(Vec2 screen) const {
    const Engine& e = const_cast<Camera*>(this)->engine();
    Vec3 c = transform().position();
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    // Pixels become -1 to 1 across the view: x 540 of 720 gives 0.5, half of halfW right of the
    // camera.
    return {c.x + (screen.x / e.screenWidth() * 2 - 1) * halfW,
            c.y + (screen.y / e.screenHeight() * 2 - 1) * halfH, 0};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    const Engine& e = const_cast<Camera*>(this)->engine();
    Vec3 c = transform().position();
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    return {((world.x - c.x) / halfW + 1) * 0.5f * e.screenWidth(),
            ((world.y - c.y) / halfH + 1) * 0.5f * e.screenHeight()};
}

bool Camera::zooms(const SceneObject& o) const {
    return (zoom != 1 || zoomPan.x != 0 || zoomPan.y != 0) && !holdsStill(o);
}

bool Camera::holdsStill(const SceneObject& o) const {
    const SceneObject* root = &o;
    // Only the topmost ancestor is compared, so listing a child in fixedRoots has no effect.
    while (root->parent())
        root = root->parent();
    return std::any_of(fixedRoots.begin(), fixedRoots.end(),
                       [&](const ObjectRef& r) { return r.get() == root; });
}

bool Camera::inZoomWindow(Vec3 drawn) const {
    if (zoom == 1 || zoomWindowMin.x > zoomWindowMax.x || zoomWindowMin.y > zoomWindowMax.y)
        return true;
    return drawn.x >= zoomWindowMin.x && drawn.x <= zoomWindowMax.x && drawn.y >= zoomWindowMin.y &&
           drawn.y <= zoomWindowMax.y;
}

Vec3 Camera::zoomed(Vec3 world) const {
    const Vec3 c = transform().position();
    // With the camera at 0, zoomPan 2 and zoom 3, x 4 is drawn at 6; unzoomed() gives 2 + 6 / 3 =
    // 4 again.
    return {c.x + (world.x - c.x - zoomPan.x) * zoom, c.y + (world.y - c.y - zoomPan.y) * zoom, world.z};
}

Vec3 Camera::unzoomed(Vec3 drawn) const {
    const Vec3 c = transform().position();
    const float z = zoom > 0 ? zoom : 1;
    return {c.x + zoomPan.x + (drawn.x - c.x) / z, c.y + zoomPan.y + (drawn.y - c.y) / z, drawn.z};
}

void Camera::zoomFrame(Vec3& offset, float& scale) const {
    const Vec3 c = transform().position();
    scale = zoom;
    // The same mapping as zoomed(), multiplied out to world * scale + offset: in that example the
    // offset is -6, and 4 * 3 - 6 = 6.
    offset = {c.x - (c.x + zoomPan.x) * zoom, c.y - (c.y + zoomPan.y) * zoom, 0};
}

} // namespace reef
