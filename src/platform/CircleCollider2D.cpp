/*
 * Keeps the circle registered as a press area while enabled and tests world points against it.
 */
#include "platform/CircleCollider2D.hpp"

#include "platform/Engine.hpp"

#include <algorithm>
#include <cmath>

namespace reef {

void CircleCollider2D::onEnable() {
    engine().registerArea(this);
}
void CircleCollider2D::onDisable() {
    engine().unregisterArea(this);
}

bool CircleCollider2D::contains(Vec2 world) const {
    Vec3 c = transform().position();
    Vec3 s = transform().lossyScale();
    // The larger scale keeps it round: radius 0.5 at scale (2, -3) becomes 1.5.
    float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    float dx = world.x - (c.x + offset.x * s.x), dy = world.y - (c.y + offset.y * s.y);
    return dx * dx + dy * dy <= r * r;
}

} // namespace reef
