#pragma once
#include "platform/Assets.hpp"
#include "platform/Math.hpp"

namespace reef {

/// What a sprite draws, and all that a copy takes from its template: kept in one block, which a copy moves
/// in two wide moves rather than field by field.
struct SpriteLook {
    SpriteRef sprite = nullptr;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    int sortingOrder = 0;
};

} // namespace reef
