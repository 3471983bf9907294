#pragma once
#include "platform/Math.hpp"

namespace reef {

/// Where the game sits in a window: the largest 9:16 rectangle, centred, so every window shows the
/// portrait game the scenes are laid out for; the bands beside it (or above and below) show only sea.
/// Pixels from the window's bottom-left corner, as the engine counts them.
struct ScreenFit {
    int windowWidth = 720, windowHeight = 1280;
    int x = 0, y = 0, width = 720, height = 1280;

    /// Width over height of the game's screen.
    static constexpr int shapeWidth = 9, shapeHeight = 16;

    /// The game's rectangle in a `windowWidth` x `windowHeight` window (each at least one pixel).
    static ScreenFit within(int windowWidth, int windowHeight);
    /// A screen that is the whole window, whatever its shape (tests of other shapes, tools).
    static ScreenFit whole(int width, int height);
    /// A window point to a point on the game's screen (it lies outside the screen over a band).
    Vec2 toScreen(Vec2 window) const {
        return {window.x - static_cast<float>(x), window.y - static_cast<float>(y)};
    }
    /// A point on the game's screen to a window point.
    Vec2 toWindow(Vec2 screen) const {
        return {screen.x + static_cast<float>(x), screen.y + static_cast<float>(y)};
    }
};

} // namespace reef
