/*
 * Drives a position shake and a colour cycle in small scenes and checks them frame by frame. Each
 * fixture's build merges a test's fields over default component settings, loads the scene and
 * steps one frame, so the component has started before its pointer is taken. Tests then trigger or
 * change it, step on, and read back the transform or the colours. The pointers are null until
 * build runs and refer to objects in w's scene.
 */
#include "objects/HOGAnimateColors.hpp"
#include "objects/HOGShakeTarget.hpp"
#include "platform/Engine.hpp"
#include "platform/SpriteRenderer.hpp"
#include "platform/TextMesh.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace reef::test {
namespace {

using nlohmann::json;

class ShakeTest : public ::testing::Test {
protected:
    TestWorld w;
    HOGShakeTarget* shake = nullptr;
    SceneObject* target = nullptr;

    void build(json fields) {
        json c = {{"type", "HOGShakeTarget"}, {"shakeTarget", {{"ref", "Area"}}}};
        // Keys given by the test replace defaults of the same name.
        c.update(fields);
        w.loadScene("S", json::array({{{"name", "Shaker"}, {"components", {c}}},
                                      {{"name", "Area"}, {"transform", {{"position", {1, 2, 3}}}}}}));
        w.step();
        shake = w.at("Shaker").get<HOGShakeTarget>();
        target = &w.at("Area");
    }
};

TEST_F(ShakeTest, ShakesOnlyAlongItsAxesWithinStrengthAndEndsAtRest) {
    build({{"strength", {0.2, 0, 0}}, {"shakeTime", 0.2}});
    EXPECT_EQ(shake->originPos, (Vec3{1, 2, 3}));
    w.at("Shaker").sendMessage("StartShake");
    float largest = 0;
    int frames = 0;
    // The frame limit ends the loop even if the shake never does.
    while (shake->isShaking && frames < 100) {
        w.step();
        ++frames;
        Vec3 p = target->transform.position();
        EXPECT_FLOAT_EQ(p.y, 2);
        EXPECT_FLOAT_EQ(p.z, 3);
        EXPECT_LE(std::fabs(p.x - 1), 0.2f + 1e-6f);
        largest = std::max(largest, std::fabs(p.x - 1));
    }
    EXPECT_GT(largest, 0) << "it did move";
    // 0.2 / 0.02 is 10 frames and the return makes 11, so 12 leaves one spare.
    EXPECT_LE(frames, 12) << "0.2 s at 0.02 s a frame, then one frame back to rest";
    EXPECT_EQ(target->transform.position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(shake->shakeTime, 0);
}

TEST_F(ShakeTest, StrengthDecaysPerFrameFromTheDefault) {
    build({{"strength", {1, 1, 0}}, {"shakeTime", 1}, {"decay", 0.5}});
    shake->StartShake();
    w.step(3);
    // Decay multiplies once a frame: 1 * 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_NEAR(shake->strength.x, 0.125f, 1e-6f);
    // The first shake is still running here, with only 0.06 s of its second used.
    shake->StartShake();
    EXPECT_EQ(shake->strength, (Vec3{1, 1, 0})) << "a new shake restarts at full strength";
    EXPECT_FLOAT_EQ(shake->shakeTime, 1);
}

TEST_F(ShakeTest, ReturnsToTheRestItTookAtStartNotWhereItWasMoved) {
    build({{"strength", {0.1, 0.1, 0}}, {"shakeTime", 0.05}});
    // The rest position was already taken during build, so this move must not change it.
    target->transform.setPosition({5, 5, 5});
    shake->StartShake();
    w.step(10);
    EXPECT_FALSE(shake->isShaking);
    EXPECT_EQ(target->transform.position(), (Vec3{1, 2, 3}));
}

class ColorsTest : public ::testing::Test {
protected:
    TestWorld w;
    HOGAnimateColors* colors = nullptr;

    // At speed 100 a 0.02 s frame gives a blend of 2, past a full blend, so colours switch in one
    // frame.
    void build(json fields) {
        json c = {{"type", "HOGAnimateColors"},
                  {"colorList", {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}},
                  {"changeTime", 0.05},
                  {"changeSpeed", 100}};
        c.update(fields);
        w.loadScene(
            "S", json::array({{{"name", "Label"},
                               {"components", {{{"type", "TextMesh"}}, {{"type", "SpriteRenderer"}}, c}}}}));
        w.step();
        colors = w.at("Label").get<HOGAnimateColors>();
    }
    Color mesh() { return w.at("Label").get<TextMesh>()->color; }
    Color sprite() { return w.at("Label").get<SpriteRenderer>()->color; }
};

TEST_F(ColorsTest, WalksTheListAndLoops) {
    // Start shows the first colour; the first frame already steps to the second (speed 100 jumps there).
    build(json::object());
    EXPECT_EQ(colors->colorIndex, 1);
    EXPECT_EQ(mesh(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(sprite(), (Color{0, 1, 0, 1}));
    std::vector<int> seen;
    // Twelve frames are 0.24 s, enough at 0.05 s a colour to pass index 2 and wrap to 0.
    for (int i = 0; i < 12; ++i) {
        w.step();
        seen.push_back(colors->colorIndex);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), 2), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0), seen.end()) << "the index wraps";
}

TEST_F(ColorsTest, WithoutLoopingStopsOnTheLastColour) {
    build({{"isLooping", false}});
    w.step(30);
    EXPECT_EQ(colors->colorIndex, 2);
    EXPECT_EQ(mesh(), (Color{0, 0, 1, 1}));
}

TEST_F(ColorsTest, ZeroChangeTimeBlendsToTheCurrentEntryAndStays) {
    build({{"changeTime", 0}, {"changeSpeed", 5}, {"colorIndex", 2}});
    // 0.02 s at speed 5 blends a tenth of the way each frame.
    EXPECT_NEAR(mesh().r, 0.9f, 1e-5f);
    // The blend starts from red, the first entry, although the index is 2: a tenth towards blue
    // gives (0.9, 0, 0.1).
    EXPECT_NEAR(mesh().b, 0.1f, 1e-5f);
    // Each frame leaves 0.9 of the gap, so after 200 more almost nothing remains.
    w.step(200);
    EXPECT_EQ(colors->colorIndex, 2);
    EXPECT_NEAR(mesh().b, 1, 1e-4f);
}

TEST_F(ColorsTest, PauseHoldsTheFirstColour) {
    build(json::object());
    // The label is green at index 1 by now, so pausing must bring back the first entry, not freeze
    // the current colour.
    colors->isPaused = true;
    const int index = colors->colorIndex;
    w.step(10);
    EXPECT_EQ(mesh(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(colors->colorIndex, index);
}

TEST_F(ColorsTest, IndexOutsideTheListReadsTheDefaultColour) {
    build({{"changeTime", 0}, {"colorIndex", 7}});
    EXPECT_EQ(mesh(), (Color{1, 1, 1, 1}));
    // With an empty list even index 0 is outside, and the colour is still white.
    colors->colorList.clear();
    colors->colorIndex = 0;
    colors->changeTime = 1;
    w.step(3);
    EXPECT_EQ(sprite(), (Color{1, 1, 1, 1}));
}

} // namespace
} // namespace reef::test
