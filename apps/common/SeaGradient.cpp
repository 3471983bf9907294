/*
 * Computes each pixel of a small picture from the base colour, darkening it from top to bottom and
 * adding faint slanted streaks that fade with depth.
 */
#include "SeaGradient.hpp"

#include <algorithm>
#include <cmath>

namespace reef::draw {

std::vector<std::uint8_t> seaPicture(Rgba base) {
    const float pi = 3.14159265f;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(seaWidth) * seaHeight * 4);
    for (int y = 0; y < seaHeight; ++y)
        for (int x = 0; x < seaWidth; ++x) {
            float v = static_cast<float>(y) / (seaHeight - 1), u = static_cast<float>(x) / (seaWidth - 1);
            // Falls from 1.35 in the top row (v = 0) to 0.6 in the bottom row (v = 1).
            float light = 1.35f - 0.75f * v;
            // Only the part of the sine above 0.3 shows, so a shaft adds at most 0.06 * 0.7 =
            // 0.042.
            float shaft = 0.06f * (1 - v) * std::max(0.0f, std::sin((u * 3.1f + v * 0.8f) * pi * 2) - 0.3f);
            auto ch = [&](float c) {
                float k = c * light + 0.04f * (1 - v) + shaft;
                return static_cast<std::uint8_t>(std::lround(std::clamp(k, 0.0f, 1.0f) * 255));
            };
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * seaWidth + static_cast<std::size_t>(x)) * 4];
            p[0] = ch(base.r);
            p[1] = ch(base.g);
            p[2] = ch(base.b);
            p[3] = 255;
        }
    return px;
}

} // namespace reef::draw
