/*
 * Measures the drawn sprite in world units, with a size that stays positive when a negative scale
 * mirrors it.
 */
#include "platform/SpriteRenderer.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Transform.hpp"

#include <cmath>

namespace reef {

Vec2 SpriteRenderer::boundsSize() const {
    Vec2 s = spriteSize();
    Vec3 scale = transform().lossyScale();
    return {std::fabs(s.x * scale.x), std::fabs(s.y * scale.y)};
}

} // namespace reef
