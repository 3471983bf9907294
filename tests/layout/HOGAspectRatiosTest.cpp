/*
 * Checks how a screen's shape becomes a whole-number key, how that key picks an entry from a table
 * of shapes, and how the choice reaches a loaded scene. The table is written once as JSON: the
 * direct tests convert it to structs and the scene tests hand it to the component as it is, so
 * entry numbers mean the same in both. The scene tests build a small layout for a given screen
 * size, run one frame and read the scales back.
 */
#include "layout/HOGAspectRatios.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace reef;
using nlohmann::json;

namespace {

// Five shapes from a wide tablet down to a tall phone, each with its own header scale.
json shapes() {
    // Ordered from widest to narrowest, with keys 178, 133, 75, 56 and 43. The entry numbers
    // expected below depend on this order.
    return json::array({{{"aspect", {16, 9}}, {"headerScale", 1.0}},
                        {{"aspect", {4, 3}}, {"headerScale", 0.95}},
                        {{"aspect", {3, 4}}, {"headerScale", 0.9}},
                        {{"aspect", {9, 16}}, {"headerScale", 0.85}},
                        {{"aspect", {9, 21}}, {"headerScale", 0.8}}});
}

std::vector<CustomAspects> table() {
    std::vector<CustomAspects> t;
    for (const auto& s : shapes()) {
        CustomAspects a;
        a.aspect = {s["aspect"][0].get<float>(), s["aspect"][1].get<float>()};
        a.headerScale = s["headerScale"].get<float>();
        t.push_back(a);
    }
    return t;
}

class AspectScene : public ::testing::Test {
protected:
    // The sprite and the screen size are set before the scene loads, so the layout finds both in
    // its first frame. Without a footer, both the object and the reference to it are left out;
    // without a sprite, the renderer stays but has nothing to draw.
    void load(int width, int height, bool withFooter = true, bool withSprite = true) {
        w.engine().assets().addSprite({"wideBackground", "", "rect", {}, {2, 1}});
        w.engine().setScreenSize(width, height);
        // Three different scales, so a test can tell which axes were changed.
        json bg = {{"name", "Background"}, {"transform", {{"scale", {1, 1.5, 2}}}}};
        bg["components"] =
            withSprite
                ? json::array({{{"type", "SpriteRenderer"}, {"sprite", {{"sprite", "wideBackground"}}}}})
                : json::array({{{"type", "SpriteRenderer"}}});
        json layout = {{"type", "HOGAspectRatios"},
                       {"backgroundObject", {{"ref", "Background"}}},
                       {"header", {{"ref", "Header"}}},
                       {"customAspect", shapes()}};
        json objects = json::array(
            {{{"name", "Main Camera"},
              {"components", json::array({{{"type", "Camera"}, {"orthographicSize", 6.4}}, layout})}},
             bg,
             {{"name", "Header"}, {"transform", {{"scale", {1, 2, 3}}}}}});
        if (withFooter) {
            objects.push_back({{"name", "Footer"}});
            // Index 0 is the camera object and index 1 its second component, the layout;
            // reordering either list above would put the reference in the wrong place.
            objects[0]["components"][1]["footer"] = {{"ref", "Footer"}};
        }
        w.loadScene("Layout", objects);
        w.step();
    }
    Vec3 scaleOf(const std::string& path) { return w.at(path).transform.localScale(); }
    test::TestWorld w;
};

} // namespace

// The key is the ratio times 100, rounded. 1.125, 0.625 and 0.875 are exact in binary, so 112.5,
// 62.5 and 87.5 are true ties and go to 112, 62 and 88. Infinity and NaN take the ends of the int
// range, so they still compare with other keys.
TEST(AspectKey, RoundsHalvesToEven) {
    struct Case {
        const char* name;
        float ratio;
        int key;
    } cases[] = {
        {"9:8 is exactly 1.125", 1.125f, 112},
        {"0.625 rounds down to the even 62", 0.625f, 62},
        {"0.875 rounds up to the even 88", 0.875f, 88},
        {"16:9", 16.0f / 9.0f, 178},
        {"9:21", 9.0f / 21.0f, 43},
        {"a zero height part is wider than any shape", std::numeric_limits<float>::infinity(),
         std::numeric_limits<int>::max()},
        {"no ratio at all is narrower than any", std::numeric_limits<float>::quiet_NaN(),
         std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HOGAspectRatios::aspectKey(c.ratio), c.key);
    }
}

// The first entry whose key is not above the screen's wins. 720 by 1080 gives 67, which is below
// 75 but not below 56, so entry 3; 720 by 2000 gives 36, below the last key 43, so -1.
TEST(AspectTable, PicksTheEntryForEachScreenShape) {
    struct Case {
        const char* name;
        float ratio;
        int entry;
    } cases[] = {
        {"16:9 matches entry 0 exactly", 16.0f / 9.0f, 0},
        {"wider than entry 0 takes entry 0", 2560.0f / 1080.0f, 0},
        {"between entries 0 and 1 takes the narrower, 1", 1.5f, 1},
        {"between entries 2 and 3 takes entry 3", 720.0f / 1080.0f, 3},
        {"exactly entry 4", 9.0f / 21.0f, 4},
        {"narrower than entry 4 keeps the scene's scale", 720.0f / 2000.0f, -1},
        {"a ratio that rounds onto entry 2's key counts as a match", 0.754f, 2},
    };
    auto t = table();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HOGAspectRatios::entryFor(c.ratio, t), c.entry);
    }
}

TEST(AspectTable, ShortTableStopsWhereAnEntryIsMissing) {
    auto t = table();
    // Leaves keys 178 and 133: 1.5 gives 150 and still finds entry 1, while 0.5 gives 50 and runs
    // off the end.
    t.resize(2);
    EXPECT_EQ(HOGAspectRatios::entryFor(1.5f, t), 1);
    EXPECT_EQ(HOGAspectRatios::entryFor(0.5f, t), -1)
        << "below the last entry there is nothing to compare with";
    EXPECT_EQ(HOGAspectRatios::entryFor(0.5f, {}), -1);
}

TEST_F(AspectScene, StretchesTheBackgroundAndScalesHeaderAndFooter) {
    load(720, 1280); // 9:16, entry 3
    // Visible width 2 x 6.4 x 720 / 1280 = 7.2 world units over a sprite 2 wide.
    Vec3 bg = scaleOf("Background");
    EXPECT_FLOAT_EQ(bg.x, 3.6f);
    EXPECT_EQ(bg.y, 1.5f) << "only the width is stretched";
    EXPECT_EQ(bg.z, 2.0f);
    EXPECT_EQ(scaleOf("Header"), (Vec3{0.85f, 0.85f, 0.85f}));
    EXPECT_EQ(scaleOf("Footer"), (Vec3{0.85f, 0.85f, 0.85f}));
}

TEST_F(AspectScene, NarrowerThanEveryShapeStillStretchesTheBackground) {
    // The key is 33, below 43, so no entry applies. The stretch doesn't depend on the table: 12.8
    // / 3 is about 4.27 units visible, over a sprite 2 wide.
    load(600, 1800, /*withFooter=*/false);
    EXPECT_FLOAT_EQ(scaleOf("Background").x, 2.0f * 6.4f * 600.0f / 1800.0f / 2.0f);
    EXPECT_EQ(scaleOf("Header"), (Vec3{1, 2, 3})) << "header left as the scene has it";
}

TEST_F(AspectScene, MissingFooterAndSpritelessBackgroundAreSkipped) {
    load(1920, 1080, /*withFooter=*/false, /*withSprite=*/false);
    EXPECT_EQ(scaleOf("Background"), (Vec3{1, 1.5f, 2})) << "no sprite width to stretch against";
    // 16:9 picks entry 0 with scale 1, which replaces the header's 1, 2, 3, so the missing footer
    // and sprite don't keep the header from being scaled.
    EXPECT_EQ(scaleOf("Header"), (Vec3{1, 1, 1}));
}
