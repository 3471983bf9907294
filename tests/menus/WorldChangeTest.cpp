/*
 * Tests a carousel of three world pages, moved by arrow calls or by a swipe. A test loads the
 * scene with a requested world, then calls MoveLeft or MoveRight or feeds pointer events to the
 * input, and steps the world. The shown world, texts and arrows change at once, while the pages
 * follow over two waits of half a clip each. The static shownWorld carries the result, and the two
 * clickable flags keep a direction from starting again while its slide runs. The swipe tests end
 * in the same moves, so they check shownWorld too.
 */
#include "menus/WorldChange.hpp"

#include "bridges/Input.hpp"
#include "menus/ResultsFixture.hpp"
#include "menus/WorldsSwipeScript.hpp"
#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"

#include <gtest/gtest.h>

using namespace reef;
using namespace reef::test;
using nlohmann::json;

namespace {

// Outgoing clips take 0.4 s (half: 10 frames), incoming ones 0.6 s (half: 15 frames).
constexpr int outHalf = 10;
constexpr int inHalf = 15;

// A page carries all four clips because it may leave or arrive on either side. In a forward move
// the old page plays CentarLeft and the new one RightCentar.
json page(const std::string& name) {
    return node(
        name,
        {{{"type", "Animation"},
          {"clips", {clip("CentarLeft"), clip("CentarRight"), clip("LeftCentar"), clip("RightCentar")}}}});
}

// The level picker's carousel: the arrows, three pages, the texts, and a swipe area filling the screen
// (720 x 1280 pixels, 100 pixels to a world unit).
class Carousel : public ::testing::Test {
protected:
    void SetUp() override {
        addClip(world, "CentarLeft", 0.4f);
        addClip(world, "CentarRight", 0.4f);
        addClip(world, "LeftCentar", 0.6f);
        addClip(world, "RightCentar", 0.6f);
        GeneralSettings::W1Name = "Sea 1";
        GeneralSettings::W2Name = "Sea 2";
        GeneralSettings::W3Name = "Sea 3";
        // Entry 0 belongs to world 1. The 7 needs a leading zero in the text, while 54 and 81
        // already have two digits.
        GeneralSettings::EarnedStarsPerWorld = {7, 54, 81};
    }
    void load(int picker) {
        // The requested world is set before the scene loads, since the carousel picks its first
        // page from it.
        GeneralSettings::loadLevelPicker = picker;
        json arrow = {{{"type", "Button"}, {"interactable", true}}};
        json holder = node("WorldsHolder",
                           {{{"type", "WorldChange"},
                             {"W1", refTo("WorldsHolder/W1")},
                             {"W2", refTo("WorldsHolder/W2")},
                             {"W3", refTo("WorldsHolder/W3")},
                             {"WorldNames", refTo("Names")},
                             {"WorldStars", refTo("Stars")}}},
                           {page("W1"), page("W2"), page("W3")});
        // An orthographic size of 6.4 is half the view height, so 12.8 units cover the 1280 pixels
        // at 100 pixels to a unit.
        json camera = node("Main Camera", {{{"type", "Camera"}, {"orthographicSize", 6.4}}});
        camera["tag"] = "MainCamera";
        camera["transform"] = {{"position", {0, 0, -10}}};
        // The counter gives each load its own scene name within a test. The circle of radius 20
        // reaches well past the screen corners, which are about 7.3 units from the centre, so a
        // press anywhere on the screen hits the swipe area.
        world.loadScene("Picker" + std::to_string(loads++),
                        json::array({camera, node("ButtonLeft", arrow), node("ButtonRight", arrow),
                                     node("Names", {{{"type", "Text"}, {"text", "name"}}}),
                                     node("Stars", {{{"type", "Text"}, {"text", "stars"}}}), holder,
                                     node("Swipe", {{{"type", "CircleCollider2D"}, {"radius", 20}},
                                                    {{"type", "WorldsSwipeScript"}}})}));
        // After this step the first page, the arrows and the texts are settled, and a test can act
        // at once.
        world.step();
    }
    WorldChange& worlds() { return *world.at("WorldsHolder").get<WorldChange>(); }
    WorldsSwipeScript& swipe() { return *world.at("Swipe").get<WorldsSwipeScript>(); }
    bool on(const char* arrow) { return world.at(arrow).get<Button>()->interactable; }
    bool active(int w) { return world.at("WorldsHolder/W" + std::to_string(w)).activeSelf(); }
    // Asks for one named clip, which tells the direction of a slide; anyPlays() below is for pages
    // that should not move at all.
    bool plays(int w, const char* clipName) {
        return world.at("WorldsHolder/W" + std::to_string(w)).get<Animation>()->isPlaying(clipName);
    }
    bool anyPlays(int w) {
        return world.at("WorldsHolder/W" + std::to_string(w)).get<Animation>()->isPlaying();
    }
    std::string text(const char* name) { return world.at(name).get<Text>()->text; }
    /// A press at x pixels, dragged to x + dx over a frame, and held one more frame.
    void drag(float x, float dx) {
        // Press and move each get a frame of their own, so the swipe sees the starting point
        // before it sees the distance.
        world.engine().input().pointerDown({x, 640});
        world.step();
        world.engine().input().pointerMove({x + dx, 640});
        world.step();
    }
    void lift() {
        world.engine().input().pointerUp({360, 640});
        world.step();
    }

    TestWorld world;
    int loads = 0;
};

TEST_F(Carousel, StartsOnTheRequestedWorld) {
    struct Case {
        const char* name;
        int picker;
        int shown;
        bool left, right;
        std::string names, stars;
        bool w1, w2, w3;
    };
    // The last case asks for a world that does not exist: 9 is kept as the shown world, both
    // arrows stay on, and texts and pages remain as the scene data set them. The others show that
    // the left arrow is off on world 1 and the right one on world 3.
    const Case cases[] = {
        {.name = "no picker: world 1",
         .picker = 0,
         .shown = 1,
         .left = false,
         .right = true,
         .names = "Sea 1",
         .stars = "07/81",
         .w1 = true,
         .w2 = false,
         .w3 = false},
        {.name = "world 2",
         .picker = 2,
         .shown = 2,
         .left = true,
         .right = true,
         .names = "Sea 2",
         .stars = "54/81",
         .w1 = false,
         .w2 = true,
         .w3 = false},
        {.name = "world 3",
         .picker = 3,
         .shown = 3,
         .left = true,
         .right = false,
         .names = "Sea 3",
         .stars = "81/81",
         .w1 = false,
         .w2 = false,
         .w3 = true},
        {.name = "no such world",
         .picker = 9,
         .shown = 9,
         .left = true,
         .right = true,
         .names = "name",
         .stars = "stars",
         .w1 = true,
         .w2 = true,
         .w3 = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.picker);
        EXPECT_EQ(WorldChange::shownWorld, c.shown);
        EXPECT_EQ(on("ButtonLeft"), c.left);
        EXPECT_EQ(on("ButtonRight"), c.right);
        EXPECT_EQ(text("Names"), c.names);
        EXPECT_EQ(text("Stars"), c.stars);
        EXPECT_EQ(active(1), c.w1);
        EXPECT_EQ(active(2), c.w2);
        EXPECT_EQ(active(3), c.w3);
    }
}

TEST_F(Carousel, ArrowsAtTheEndsDoNothing) {
    load(3);
    worlds().MoveRight();
    EXPECT_EQ(WorldChange::shownWorld, 3);
    EXPECT_FALSE(anyPlays(3));
    load(1);
    worlds().MoveLeft();
    EXPECT_EQ(WorldChange::shownWorld, 1);
    EXPECT_FALSE(anyPlays(1));
    // A press at the end must not take the lock either. With no slide to release it, the arrow
    // would stay dead.
    EXPECT_TRUE(worlds().leftClickable);
}

// The old page starts to leave at once, the new page appears after 10 frames, and the old one is
// switched off 15 frames later, at frame 25. The right arrow is released in that same frame.
TEST_F(Carousel, AForwardMoveSlidesThePagesWithHalfClipWaits) {
    load(0);
    worlds().MoveRight();
    EXPECT_EQ(WorldChange::shownWorld, 2) << "the world and texts change at once";
    EXPECT_EQ(text("Names"), "Sea 2");
    EXPECT_EQ(text("Stars"), "54/81");
    EXPECT_TRUE(on("ButtonLeft"));
    EXPECT_TRUE(on("ButtonRight"));
    EXPECT_TRUE(plays(1, "CentarLeft"));
    EXPECT_FALSE(active(2));

    worlds().MoveRight();
    EXPECT_EQ(WorldChange::shownWorld, 2) << "a second press is ignored while the slide runs";

    // Nine frames, one short of half the outgoing clip, so page 2 must still be off.
    world.step(outHalf - 1);
    EXPECT_FALSE(active(2));
    world.step();
    EXPECT_TRUE(active(2));
    EXPECT_TRUE(plays(2, "RightCentar"));
    // From here until frame 25 both pages are on, one sliding out and the other in.
    EXPECT_TRUE(active(1));

    // Frame 24, the last one in which page 1 is on and a further press to the right is refused.
    world.step(inHalf - 1);
    EXPECT_TRUE(active(1));
    EXPECT_FALSE(worlds().rightClickable);
    world.step();
    EXPECT_FALSE(active(1));
    EXPECT_TRUE(worlds().rightClickable);

    worlds().MoveRight();
    EXPECT_EQ(WorldChange::shownWorld, 3) << "after the slide the next press moves on";
    EXPECT_FALSE(on("ButtonRight"));
    EXPECT_TRUE(plays(2, "CentarLeft"));
}

// The two directions have separate locks, so a move back is accepted while the right one is still
// held.
TEST_F(Carousel, ABackwardMoveMayStartWhileAForwardSlideRuns) {
    load(2);
    worlds().MoveRight();
    ASSERT_EQ(WorldChange::shownWorld, 3);
    worlds().MoveLeft();
    EXPECT_EQ(WorldChange::shownWorld, 2);
    EXPECT_TRUE(on("ButtonRight"));
    EXPECT_FALSE(worlds().leftClickable);
    EXPECT_FALSE(worlds().rightClickable);
    // Both slides began in the same frame and end at frame 25. The forward one alone would leave
    // page 2 off, but page 2 is the shown world again and must stay on.
    world.step(outHalf + inHalf);
    EXPECT_TRUE(worlds().leftClickable);
    EXPECT_TRUE(worlds().rightClickable);
    EXPECT_TRUE(active(2));
    EXPECT_FALSE(active(3)) << "world 3 was slid out again by the backward move";
    worlds().MoveLeft();
    EXPECT_EQ(WorldChange::shownWorld, 1);
    EXPECT_FALSE(on("ButtonLeft"));
    EXPECT_EQ(text("Names"), "Sea 1");
}

// The reset touches the star text and nothing else: the name still belongs to world 3.
TEST_F(Carousel, StarCountResetShowsTheFirstWorld) {
    load(3);
    worlds().resetStarCount();
    EXPECT_EQ(text("Stars"), "07/81");
    EXPECT_EQ(text("Names"), "Sea 3");
}

TEST_F(Carousel, StarCountsOutsideTheListReadAsZero) {
    // With one entry, world 2 lies past the end and world 0 before the start. Both must give 00/81
    // and not read outside the list.
    GeneralSettings::EarnedStarsPerWorld = {3};
    EXPECT_EQ(WorldChange::starCountText(1), "03/81");
    EXPECT_EQ(WorldChange::starCountText(2), "00/81");
    EXPECT_EQ(WorldChange::starCountText(0), "00/81");
}

// The distance must be greater than 190 pixels, so exactly 190 does nothing in either direction.
// Starting from world 2 leaves room to move both ways.
TEST_F(Carousel, ASwipeMustPassTheThreshold) {
    struct Case {
        const char* name;
        float dx;
        int shown;
    };
    const Case cases[] = {
        {"190 to the right", 190, 2},
        {"190 to the left", -190, 2},
        {"191 to the right: previous world", 191, 1},
        {"191 to the left: next world", -191, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(2);
        drag(300, c.dx);
        EXPECT_EQ(WorldChange::shownWorld, c.shown);
        // After a move the drag is used up and its distance is back at 0. Below the threshold it
        // stays open, with the distance so far kept.
        EXPECT_EQ(swipe().canDrag, c.shown == 2);
        if (c.shown == 2)
            EXPECT_FLOAT_EQ(swipe().deltaMovement, c.dx);
        else
            EXPECT_EQ(swipe().deltaMovement, 0);
        lift();
    }
}

TEST_F(Carousel, OnePressMovesAtMostOnce) {
    load(1);
    drag(100, -250);
    ASSERT_EQ(WorldChange::shownWorld, 2);
    // The slide is finished before the pointer moves on, so the arrow lock can't be what holds the
    // next move back.
    world.step(outHalf + inHalf);
    // Another 350 pixels to the left would be enough for a second move if the press had not been
    // used already.
    world.engine().input().pointerMove({100 - 600, 640});
    world.step(3);
    EXPECT_EQ(WorldChange::shownWorld, 2) << "still the same press";
    lift();
    drag(600, -250);
    EXPECT_EQ(WorldChange::shownWorld, 3) << "a new press moves again";
}

TEST_F(Carousel, TheInputLockStopsTheSwipe) {
    load(2);
    // Locked before the press, so the swipe must not begin even though 300 pixels would pass the
    // threshold.
    Input::TurnOffUserInteraction();
    drag(300, 300);
    EXPECT_EQ(WorldChange::shownWorld, 2);
    EXPECT_FALSE(swipe().canDrag) << "a locked press does not begin a swipe";
    lift();

    Input::TurnOnUserInteraction();
    world.engine().input().pointerDown({300, 640});
    world.step();
    ASSERT_TRUE(swipe().canDrag);
    Input::TurnOffUserInteraction();
    // This is 400 pixels from the press, far enough to move. The lock holds the move back without
    // ending the drag.
    world.engine().input().pointerMove({700, 640});
    world.step();
    EXPECT_EQ(WorldChange::shownWorld, 2) << "a drag while locked is ignored";
    Input::TurnOnUserInteraction();
    // No new pointer event is sent: the distance already covered counts as soon as the lock is
    // off.
    world.step();
    EXPECT_EQ(WorldChange::shownWorld, 1) << "the same press goes on once unlocked";
}

} // namespace
