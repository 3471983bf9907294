/*
 * Each update advances a timer that picks the target colour, then moves the current colours part
 * of the way towards it. The text mesh and the sprite each blend from their own colour, so they
 * may differ for a while. Pausing shows the first colour but keeps the index and timer for later.
 */
#include "objects/HOGAnimateColors.hpp"

#include "platform/Engine.hpp"
#include "platform/SpriteRenderer.hpp"
#include "platform/TextMesh.hpp"

#include <algorithm>

namespace reef {

namespace {

Color blend(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

} // namespace

Color HOGAnimateColors::colorAt(int index) const {
    // An index set from scene data may lie outside the list; it reads as the plain default colour.
    return index >= 0 && static_cast<std::size_t>(index) < colorList.size() ? colorList[index] : Color{};
}

void HOGAnimateColors::start() {
    SetColor();
}

void HOGAnimateColors::SetColor() {
    const Color first = colorAt(0);
    if (auto* mesh = object().get<TextMesh>())
        mesh->color = first;
    if (auto* renderer = object().get<SpriteRenderer>())
        renderer->color = first;
}

void HOGAnimateColors::update() {
    if (isPaused) {
        SetColor();
        return;
    }
    const float dt = engine().time().deltaTime;
    if (changeTime > 0) {
        if (changeTimeCount > 0) {
            changeTimeCount -= dt;
        } else {
            // With the count at its default 0, the first running update already steps from entry 0
            // to 1.
            changeTimeCount = changeTime;
            // The size is cast before subtracting so that an empty list gives -1 rather than a
            // huge unsigned number.
            if (colorIndex < static_cast<int>(colorList.size()) - 1)
                ++colorIndex;
            else if (isLooping)
                colorIndex = 0;
        }
    }
    const Color target = colorAt(colorIndex);
    // Capped at 1 so that a long frame lands on the target instead of overshooting it. At speed 1,
    // a 0.02 second frame covers 2% of the remaining difference.
    const float t = std::clamp(changeSpeed * dt, 0.0f, 1.0f);
    if (auto* mesh = object().get<TextMesh>())
        mesh->color = blend(mesh->color, target, t);
    if (auto* renderer = object().get<SpriteRenderer>())
        renderer->color = blend(renderer->color, target, t);
}

} // namespace reef
