#pragma once
#include "platform/Assets.hpp"
#include "platform/Component.hpp"
#include "platform/Reflector.hpp"
#include "platform/SpriteLook.hpp"

#include <string>
#include <string_view>

namespace reef {

/// Draws a sprite at the object's transform in the world.
class SpriteRenderer final : public Reflected<SpriteRenderer>, public SpriteLook {
public:
    static constexpr std::string_view typeName = "SpriteRenderer";

    void reflect(Reflector& r) override {
        r("sprite", sprite);
        r("color", color);
        r("flipX", flipX);
        r("sortingOrder", sortingOrder);
    }
    /// The sprite's own size (world units, unscaled); (0, 0) without a sprite.
    Vec2 spriteSize() const { return sprite ? sprite->size : Vec2{}; }
    /// The drawn size in world units (sprite size times the world scale).
    Vec2 boundsSize() const;
};

} // namespace reef
