/*
 * Turns two corner offsets into a size, and then into the pivot position, which is computed from
 * that new size.
 */
#include "platform/RectTransform.hpp"

namespace reef {

void RectTransform::setOffsets(Vec2 lo, Vec2 hi) {
    setSizeDelta(hi - lo);
    setAnchoredPosition({lo.x + size.x * pivotPoint.x, lo.y + size.y * pivotPoint.y});
}

} // namespace reef
