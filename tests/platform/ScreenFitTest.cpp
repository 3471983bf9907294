/*
 * Checks how a 9:16 game area is placed in a window: as large as fits, centred, in whole pixels,
 * with bands over the rest. The same fit then converts points between window and game screen, so
 * its offsets serve both drawing area and input positions.
 */
#include "platform/ScreenFit.hpp"

#include <gtest/gtest.h>

namespace reef {
namespace {

TEST(ScreenFit, TheGameKeepsItsShapeCentredInAnyWindow) {
    struct Case {
        const char* name;
        int windowW, windowH;
        int x, y, w, h;
    };
    // In the tall phone the width decides: 1080 * 16 / 9 = 1920, and the 480 left over splits into
    // 240 above and below. In landscape the height decides: 1080 * 9 / 16 = 607.5 rounds to 608.
    // At 1921 wide, 1313 is left over, giving 656 on the left and 657 on the right.
    const Case cases[] = {
        {.name = "the game's own shape fills the window",
         .windowW = 540,
         .windowH = 960,
         .x = 0,
         .y = 0,
         .w = 540,
         .h = 960},
        {.name = "a tall phone: bands above and below",
         .windowW = 1080,
         .windowH = 2400,
         .x = 0,
         .y = 240,
         .w = 1080,
         .h = 1920},
        {.name = "a tablet: bands at the sides",
         .windowW = 768,
         .windowH = 1024,
         .x = 96,
         .y = 0,
         .w = 576,
         .h = 1024},
        {.name = "landscape, rounded to the nearer pixel",
         .windowW = 1440,
         .windowH = 1080,
         .x = 416,
         .y = 0,
         .w = 608,
         .h = 1080},
        {.name = "an odd band splits with the extra pixel to the right",
         .windowW = 1921,
         .windowH = 1080,
         .x = 656,
         .y = 0,
         .w = 608,
         .h = 1080},
        {.name = "a one-pixel-wide window still shows the game",
         .windowW = 1,
         .windowH = 1080,
         .x = 0,
         .y = 539,
         .w = 1,
         .h = 2},
        {.name = "no window at all counts as one pixel",
         .windowW = 0,
         .windowH = -5,
         .x = 0,
         .y = 0,
         .w = 1,
         .h = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFit f = ScreenFit::within(c.windowW, c.windowH);
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.y, c.y);
        EXPECT_EQ(f.width, c.w);
        EXPECT_EQ(f.height, c.h);
        // Uses the window size kept in the fit, not the case's own: 0 by -5 is counted as 1 by 1,
        // and the area must lie inside that.
        EXPECT_GE(f.windowWidth, f.x + f.width);
        EXPECT_GE(f.windowHeight, f.y + f.height);
    }
}

TEST(ScreenFit, WindowPointsAndScreenPointsMapBothWays) {
    ScreenFit f = ScreenFit::within(1920, 1080);
    // Here the area starts at x = 656, so window x 666 becomes screen x 10; the mapping shifts
    // without scaling.
    Vec2 onScreen = f.toScreen({f.x + 10.0f, 20});
    EXPECT_EQ(onScreen, (Vec2{10, 20}));
    EXPECT_EQ(f.toWindow(onScreen), (Vec2{f.x + 10.0f, 20}));
    EXPECT_LT(f.toScreen({5, 20}).x, 0) << "a point on the left band lies off the game's screen";
}

} // namespace
} // namespace reef
