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
    const Case cases[] = {
        {"the game's own shape fills the window", 540, 960, 0, 0, 540, 960},
        {"a tall phone: bands above and below", 1080, 2400, 0, 240, 1080, 1920},
        {"a tablet: bands at the sides", 768, 1024, 96, 0, 576, 1024},
        {"landscape, rounded to the nearer pixel", 1440, 1080, 416, 0, 608, 1080},
        {"an odd band splits with the extra pixel to the right", 1921, 1080, 656, 0, 608, 1080},
        {"a one-pixel-wide window still shows the game", 1, 1080, 0, 539, 1, 2},
        {"no window at all counts as one pixel", 0, -5, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFit f = ScreenFit::within(c.windowW, c.windowH);
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.y, c.y);
        EXPECT_EQ(f.width, c.w);
        EXPECT_EQ(f.height, c.h);
        EXPECT_GE(f.windowWidth, f.x + f.width);
        EXPECT_GE(f.windowHeight, f.y + f.height);
    }
}

TEST(ScreenFit, WindowPointsAndScreenPointsMapBothWays) {
    ScreenFit f = ScreenFit::within(1920, 1080);
    Vec2 onScreen = f.toScreen({f.x + 10.0f, 20});
    EXPECT_EQ(onScreen, (Vec2{10, 20}));
    EXPECT_EQ(f.toWindow(onScreen), (Vec2{f.x + 10.0f, 20}));
    EXPECT_LT(f.toScreen({5, 20}).x, 0) << "a point on the left band lies off the game's screen";
}

} // namespace
} // namespace reef
