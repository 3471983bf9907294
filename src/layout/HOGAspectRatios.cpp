#include "layout/HOGAspectRatios.hpp"

#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/SpriteRenderer.hpp"

#include <cmath>
#include <limits>

namespace reef {

int HOGAspectRatios::aspectKey(float ratio) {
    // nearbyint rounds in the default mode, nearest with ties to even.
    float scaled = std::nearbyint(ratio * 100.0f);
    // A shape with a zero height part has no finite ratio: it counts as wider than every shape (no
    // ratio at all as narrower), where a plain conversion would be undefined.
    if (std::isnan(scaled))
        return std::numeric_limits<int>::min();
    if (scaled >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (scaled < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(scaled);
}

int HOGAspectRatios::entryFor(float screenRatio, const std::vector<CustomAspects>& table) {
    int screen = aspectKey(screenRatio);
    auto keyOf = [&](std::size_t i) { return aspectKey(table[i].aspect.x / table[i].aspect.y); };

    int exact = -1;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (keyOf(i) == screen)
            exact = static_cast<int>(i);

    // Ranges between neighbouring shapes, applied after any exact match; a short table stops where
    // an entry is missing.
    if (table.empty())
        return exact;
    if (screen > keyOf(0))
        return 0;
    for (std::size_t i = 1; i < 5; ++i) {
        if (i >= table.size())
            return exact;
        if (keyOf(i) < screen && screen < keyOf(i - 1))
            return static_cast<int>(i);
    }
    return exact;
}

void HOGAspectRatios::start() {
    cameraObject = ObjectRef(&object());
    Camera* camera = object().get<Camera>();
    if (!camera) {
        Log::write("HOGAspectRatios: no camera on " + object().path());
        return;
    }
    const Engine& e = engine();
    float aspect = camera->aspect();

    if (backgroundObject) {
        SpriteRenderer* bg = backgroundObject->get<SpriteRenderer>();
        float spriteWidth = bg ? bg->spriteSize().x : 0.0f;
        // A background without a sprite has no width to stretch; an infinite scale would hide it.
        float visibleWidth = 2.0f * camera->orthographicSize * static_cast<float>(e.screenWidth()) /
                             static_cast<float>(e.screenHeight());
        if (spriteWidth > 0 && std::isfinite(visibleWidth)) {
            Vec3 s = backgroundObject->transform.localScale();
            s.x = visibleWidth / spriteWidth;
            backgroundObject->transform.setLocalScale(s);
        }
    }

    int entry = entryFor(aspect, customAspect);
    if (entry >= 0)
        apply(customAspect[static_cast<std::size_t>(entry)]);
}

void HOGAspectRatios::apply(const CustomAspects& entry) {
    float h = entry.headerScale;
    if (header)
        header->transform.setLocalScale({h, h, h});
    if (footer)
        footer->transform.setLocalScale({h, h, h});
}

} // namespace reef
