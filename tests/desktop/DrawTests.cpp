// Drawing every component kind of a small test scene, checked by where things land on the picture.
#include "Shots.hpp"

#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Image.hpp"
#include "platform/Text.hpp"
#include "support/ScratchDir.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace reef::desktop::test {
namespace {

constexpr int W = 360, H = 640; // camera size 5: 64 pixels a world unit; canvas at half its reference

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { shot.boot(REEF_DESKTOP_DATA, W, H, {}, 2); }
    Shot shot;
};

TEST_F(DrawTest, WorldObjectsLandWhereTheCameraPutsThem) {
    struct Case {
        const char* path;
        Vec3 offset;        // what a playing clip adds to the position
        float halfW, halfH; // world units
    };
    const Case cases[] = {
        {.path = "Crab", .offset = {}, .halfW = 0.75f, .halfH = 0.75f}, // emoji sprite, 1.5 units
        {.path = "Slider",
         .offset = {2, 0, 0},
         .halfW = 0.5f,
         .halfH = 0.5f}, // shape, moved by its clip's position track
        {.path = "Label", .offset = {}, .halfW = 1.5f, .halfH = 0.45f},   // text mesh
        {.path = "Sparkles", .offset = {}, .halfW = 0.9f, .halfH = 0.9f}, // particles within their radius
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Vec3 p = shot.at(c.path).transform.position() + c.offset;
        SDL_FPoint centre = shot.toPicture(p);
        Box b = footprint(shot, c.path);
        ASSERT_FALSE(b.empty());
        EXPECT_TRUE(b.inside(centre.x - c.halfW * 64, centre.y - c.halfH * 64, centre.x + c.halfW * 64,
                             centre.y + c.halfH * 64))
            << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << " around " << centre.x << ","
            << centre.y;
        EXPECT_NEAR((b.x0 + b.x1) / 2.0f, centre.x, c.halfW * 64 * 0.5f);
        EXPECT_NEAR((b.y0 + b.y1) / 2.0f, centre.y, c.halfH * 64 * 0.5f);
    }
}

TEST_F(DrawTest, NearerObjectsCoverFartherOnesWhateverTheHierarchyOrder) {
    // "Near" comes first in the scene but has the smaller depth, so it is drawn last.
    Pixels p = shot.draw();
    SDL_FPoint overlap = shot.toPicture({1.75f, 2.25f, 0});
    std::uint32_t c = at(p, W, static_cast<int>(overlap.x), static_cast<int>(overlap.y));
    EXPECT_EQ(c, 0x0000FFu) << std::hex << c;
    SDL_FPoint farOnly = shot.toPicture({0.75f, 3.25f, 0});
    EXPECT_EQ(at(p, W, static_cast<int>(farOnly.x), static_cast<int>(farOnly.y)), 0xFF0000u);
}

TEST_F(DrawTest, ClipsThatFadeOrHideTheirObjectDrawNothingUntilTheyEnd) {
    EXPECT_TRUE(footprint(shot, "Faded").empty());  // alpha track at 0 for good
    EXPECT_TRUE(footprint(shot, "Parent").empty()); // a clip that hides while it plays
    shot.step(5 * 60 + 5);                          // the hiding clip has run out
    Box b = footprint(shot, "Parent");
    ASSERT_FALSE(b.empty());
    // The child sits half a unit right of its parent, scaled by the parent's 2: at x -1, one unit a side.
    SDL_FPoint c = shot.toPicture({-1, -2.5f, 0});
    EXPECT_TRUE(b.inside(c.x - 64, c.y - 64, c.x + 64, c.y + 64));
    EXPECT_GT(b.w(), 100);
    EXPECT_TRUE(footprint(shot, "Faded").empty()); // a finished clip keeps its last pose
}

TEST_F(DrawTest, UiImagesFollowTheirRectanglesAndFillAmounts) {
    Pixels p = shot.draw();
    // The bar spans the top edge: 120 canvas units at half scale.
    Box bar = footprint(shot, "Canvas/Bar");
    EXPECT_EQ(bar.y0, 0);
    EXPECT_NEAR(bar.h(), 60, 2);
    EXPECT_NEAR(bar.w(), W, 1);

    SDL_FRect fill = shot.uiRect("Canvas/Fill");
    int midY = static_cast<int>(fill.y + fill.h / 2);
    EXPECT_EQ(at(p, W, static_cast<int>(fill.x + fill.w * 0.25f), midY), 0x00FF00u);
    EXPECT_NE(at(p, W, static_cast<int>(fill.x + fill.w * 0.75f), midY), 0x00FF00u);

    // A quarter of a radial fill: clockwise from twelve o'clock, the upper right quarter.
    SDL_FRect clock = shot.uiRect("Canvas/Clock");
    auto sample = [&](float u, float v) {
        return at(p, W, static_cast<int>(clock.x + clock.w * u), static_cast<int>(clock.y + clock.h * v));
    };
    EXPECT_EQ(sample(0.75f, 0.25f), 0xFF00FFu);
    EXPECT_NE(sample(0.25f, 0.25f), 0xFF00FFu);
    EXPECT_NE(sample(0.75f, 0.75f), 0xFF00FFu);

    shot.at("Canvas/Fill").get<Image>()->fillAmount = 0;
    EXPECT_TRUE(footprint(shot, "Canvas/Fill").empty());
}

TEST_F(DrawTest, ButtonsLookPressedAndNotInteractable) {
    auto brightness = [&](const char* path) {
        Pixels p = shot.draw();
        SDL_FRect r = shot.uiRect(path);
        std::uint32_t c = at(p, W, static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
        return static_cast<int>((c >> 16) & 255) + static_cast<int>((c >> 8) & 255) +
               static_cast<int>(c & 255);
    };
    int live = brightness("Canvas/Live");
    EXPECT_GT(live, 3 * 245); // a white panel
    EXPECT_LT(brightness("Canvas/Dead"), live - 150);
    shot.at("Canvas/Live").get<Button>()->pressed = true;
    int pressed = brightness("Canvas/Live");
    EXPECT_LT(pressed, live - 60);
    EXPECT_GT(pressed, brightness("Canvas/Dead"));
}

TEST_F(DrawTest, UiClipPosesScaleAboutThePivot) {
    SDL_FRect r = shot.uiRect("Canvas/Pop");
    Box grown = footprint(shot, "Canvas/Pop");
    shot.at("Canvas/Pop").get<Animation>()->stop();
    Box plain = footprint(shot, "Canvas/Pop");
    ASSERT_FALSE(grown.empty());
    ASSERT_FALSE(plain.empty());
    EXPECT_NEAR(grown.w(), 2 * plain.w(), 3); // the clip doubles the star
    EXPECT_NEAR(grown.h(), 2 * plain.h(), 3);
    EXPECT_NEAR((grown.x0 + grown.x1) / 2.0f, r.x + r.w / 2, 3);
    EXPECT_NEAR((grown.y0 + grown.y1) / 2.0f, (plain.y0 + plain.y1) / 2.0f, 3);
}

TEST_F(DrawTest, TextsDrawEmojiAsPicturesInsideTheirRectangle) {
    SDL_FRect r = shot.uiRect("Canvas/Bar/Coins");
    Box b = footprint(shot, "Canvas/Bar/Coins");
    ASSERT_FALSE(b.empty());
    EXPECT_TRUE(b.inside(r.x, r.y, r.x + r.w, r.y + r.h));

    // The shell alone: a picture in its own colours, not a white box in the text font.
    shot.at("Canvas/Bar/Coins").get<Text>()->text = "🐚";
    Pixels with = shot.draw();
    Box shell = footprint(shot, "Canvas/Bar/Coins");
    ASSERT_FALSE(shell.empty());
    int coloured = 0;
    for (int y = shell.y0; y <= shell.y1; ++y)
        for (int x = shell.x0; x <= shell.x1; ++x) {
            std::uint32_t c = at(with, W, x, y);
            if (channelGap(c, 0xFFFFFFu) > 60 && channelGap(c, 0xE6661Au) > 60)
                ++coloured;
        }
    EXPECT_GT(coloured, 50);
}

TEST_F(DrawTest, TheDesktopHostsBannerIsAStripAtTheBottom) {
    Pixels before = shot.draw();
    shot.engine().callHost("showBanner");
    Pixels after = shot.draw();
    Box b = changed(before, after, W, 4);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.y1, H - 1);
    EXPECT_GT(b.y0, H * 3 / 4);
    EXPECT_LE(b.x0, 1);
    EXPECT_GE(b.x1, W - 2);
    shot.engine().callHost("hideBanner");
    EXPECT_TRUE(changed(before, shot.draw(), W).empty());
}

TEST_F(DrawTest, TheDesktopHostsVideoCoversTheScreenWithItsCountdownUntilItCloses) {
    Pixels before = shot.draw();
    shot.engine().callHost("startAction", {std::string("cms_video_reward")});
    shot.step(2);
    ASSERT_EQ(shot.engine().host().overlay(), "Rewarded video");
    Pixels shown = shot.draw();
    Box b = changed(before, shown, W, 4);
    EXPECT_EQ(b.w(), W);
    EXPECT_EQ(b.h(), H);
    // Dark all over, with its title and the seconds left in light letters near the middle.
    int dark = 0, light = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::uint32_t c = at(shown, W, x, y);
            int sum = static_cast<int>((c >> 16) & 255) + static_cast<int>((c >> 8) & 255) +
                      static_cast<int>(c & 255);
            if (sum < 120)
                ++dark;
            else if (sum > 500 && y > H / 3 && y < H * 2 / 3)
                ++light;
        }
    EXPECT_GT(dark, W * H * 8 / 10);
    EXPECT_GT(light, 200);
    shot.step(4 * 60);
    EXPECT_EQ(shot.engine().host().overlay(), "");
    EXPECT_TRUE(changed(shot.draw(), shot.draw(), W, 0).empty());
    EXPECT_LT(changed(before, shot.draw(), W, 4).h(), H / 2) << "the cover is gone";
}

TEST_F(DrawTest, EmojiBatchedFromTheAtlasLookAsWhenCopiedOneByOne) {
    // The two ways sample the glyph a little differently, so the batch must match the copy of the same
    // turn and mirroring far better than the copy of the opposite turn, or of the unmirrored crab.
    SceneObject& crab = shot.at("Crab");
    auto pose = [&](float turn, float sx, bool batched) {
        crab.transform.setLocalEulerAngles({0, 0, turn});
        crab.transform.setLocalScale({sx, 1, 1});
        shot.view().drawer().setBatchAlways(batched);
        return shot.draw();
    };
    auto off = [](const Pixels& a, const Pixels& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (channelGap(a[i], b[i]) > 64)
                ++n;
        return n;
    };
    Pixels batched = pose(30, -1.2f, true);
    Pixels same = pose(30, -1.2f, false);
    Pixels otherTurn = pose(-30, -1.2f, false);
    Pixels unmirrored = pose(30, 1.2f, false);
    EXPECT_LT(off(batched, same) * 2, off(batched, otherTurn));
    EXPECT_LT(off(batched, same) * 2, off(batched, unmirrored));
    EXPECT_EQ(off(batched, pose(30, -1.2f, true)), 0); // and it draws the same every frame
}

TEST_F(DrawTest, PastTheBudgetATurnedSpriteTakesItsNearestPreparedAngle) {
    // A wiggle meets many new angles in one frame; past the budget no picture is prepared, the nearest
    // angle already prepared for that sprite stands in, and a sprite with none is still drawn.
    SceneObject& crab = shot.at("Crab");
    SceneDrawer& drawer = shot.view().drawer();
    auto pose = [&](float turn, float scale) {
        crab.transform.setLocalEulerAngles({0, 0, turn});
        crab.transform.setLocalScale({scale, scale, 1});
        return shot.draw();
    };
    Pixels at30 = pose(30, 1.2f);
    const std::size_t made = drawer.bakesMade();
    drawer.setBakeBudget(0);
    EXPECT_TRUE(changed(at30, pose(32, 1.2f), W, 0).empty()) << "the turn of 30 degrees stands in for 32";
    EXPECT_FALSE(changed(at30, pose(32, 1.5f), W, 0).empty()) << "a new size is drawn directly";
    EXPECT_EQ(drawer.bakesMade(), made);
    drawer.setBakeBudget(-1);
    EXPECT_FALSE(changed(at30, pose(32, 1.2f), W, 0).empty()) << "without a budget the exact turn is drawn";
}

TEST_F(DrawTest, TextPicturesAreMadeOnceNotEveryFrame) {
    shot.draw();
    std::size_t made = shot.view().glyphs().textTexturesMade();
    EXPECT_GT(made, 0u);
    for (int i = 0; i < 5; ++i) {
        shot.step(1);
        shot.draw();
    }
    EXPECT_EQ(shot.view().glyphs().textTexturesMade(), made);
}

TEST_F(DrawTest, TheSamePicturesEveryRun) {
    Pixels a = shot.draw();
    Shot again;
    again.boot(REEF_DESKTOP_DATA, W, H, {}, 2);
    EXPECT_TRUE(changed(a, again.draw(), W, 0).empty());
    EXPECT_GT(colours(a), 200u);
}

std::string runBinary(const std::string& args, int& code, const std::string& prefix = "") {
    std::string cmd = prefix + " REEF_DATA='" + REEF_DESKTOP_DATA + "' timeout 60 '" + REEF_DESKTOP_BIN +
                      "' " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), p))
        out += buf.data();
    int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(ReefhuntCommand, WritesAScreenshotOfTheAskedSizeAndStopsAtABadScriptLine) {
    const reef::test::ScratchDir scratch("reefhunt-shot");
    const std::filesystem::path& dir = scratch.path();
    std::string png = (dir / "shot.png").string();
    int code = -1;
    std::string out = runBinary("--screenshot '" + png + "' --frames 3 --size 200x300", code);
    ASSERT_EQ(code, 0) << out;
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 200);
    EXPECT_EQ(s->h, 300);
    SDL_FreeSurface(s);

    std::string script = (dir / "bad.jsonl").string();
    std::ofstream(script) << "{\"cmd\":\"step\",\"frames\":2}\n{\"cmd\":\"click\",\"path\":\"Nowhere\"}\n";
    out = runBinary("--screenshot '" + (dir / "never.png").string() + "' --script '" + script + "'", code);
    EXPECT_NE(code, 0);
    EXPECT_NE(out.find("bad.jsonl:2:"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));

    // No display: one line on how to take a screenshot instead, and no window running unseen.
    out =
        runBinary("--data-dir '" + (dir / "store").string() + "'", code, "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(code, 3) << out;
    std::size_t line = out.find("reefhunt: no display");
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_NE(out.find("--screenshot", line), std::string::npos) << out;
    EXPECT_EQ(out.find("reefhunt:", line + 1), std::string::npos) << out;

    out = runBinary("--screenshot '" + png + "' --size 12", code);
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("--size"), std::string::npos) << out;
}

} // namespace
} // namespace reef::desktop::test
