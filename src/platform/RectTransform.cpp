#include "platform/RectTransform.hpp"

namespace reef {

void RectTransform::setOffsets(Vec2 lo, Vec2 hi) {
    sizeDelta = hi - lo;
    anchoredPosition = {lo.x + sizeDelta.x * pivot.x, lo.y + sizeDelta.y * pivot.y};
}

} // namespace reef
