#include "platform/Camera.hpp"

#include "platform/Engine.hpp"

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

} // namespace reef
