#pragma once
// The sea behind the scene: light near the surface, deep below, with a few faint shafts of light. A
// small picture made once per colour and stretched over the screen with smooth scaling.
#include "DrawList.hpp"

#include <cstdint>
#include <vector>

namespace reef::draw {

/// The sea picture's size in pixels.
inline constexpr int seaWidth = 48, seaHeight = 256;

/// The sea picture for `base`: seaWidth x seaHeight pixels, rows from the top, each pixel four bytes
/// (red, green, blue, alpha; always opaque).
std::vector<std::uint8_t> seaPicture(Rgba base);

} // namespace reef::draw
