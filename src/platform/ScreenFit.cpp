#include "platform/ScreenFit.hpp"

#include <algorithm>

namespace reef {

ScreenFit ScreenFit::within(int windowWidth, int windowHeight) {
    ScreenFit f = whole(windowWidth, windowHeight);
    long w = f.windowWidth, h = f.windowHeight;
    // Whole pixels: the wider side is cut down to the shape, rounding to the nearest pixel.
    if (w * shapeHeight > h * shapeWidth)
        f.width = static_cast<int>(std::max(1L, (h * shapeWidth * 2 + shapeHeight) / (2 * shapeHeight)));
    else
        f.height = static_cast<int>(std::max(1L, (w * shapeHeight * 2 + shapeWidth) / (2 * shapeWidth)));
    f.x = (f.windowWidth - f.width) / 2;
    f.y = (f.windowHeight - f.height) / 2;
    return f;
}

ScreenFit ScreenFit::whole(int width, int height) {
    ScreenFit f;
    f.windowWidth = f.width = std::max(1, width);
    f.windowHeight = f.height = std::max(1, height);
    return f;
}

} // namespace reef
