#pragma once
#include "platform/Math.hpp"

#include <cstdint>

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

} // namespace reef
