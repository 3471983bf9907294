// The mouse and the fingers as both front ends pass them on: what reaches the engine's input, in order.
#include "PointerFeed.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace reef;
using Kind = InputState::Kind;
using Button = PointerFeed::Button;

namespace {

/// The queued events as "kind code" words, for a readable comparison.
std::vector<std::string> events(InputState& in) {
    std::vector<std::string> out;
    for (const InputState::Event& e : in.beginFrame()) {
        const char* name = e.kind == Kind::PointerDown   ? "down"
                           : e.kind == Kind::PointerMove ? "move"
                           : e.kind == Kind::PointerUp   ? "up"
                           : e.kind == Kind::TouchDown   ? "touchdown"
                           : e.kind == Kind::TouchMove   ? "touchmove"
                           : e.kind == Kind::TouchUp     ? "touchup"
                           : e.kind == Kind::Wheel       ? "wheel"
                                                         : "key";
        out.push_back(std::string(name) + " " + std::to_string(e.code));
    }
    return out;
}

} // namespace

TEST(PointerFeed, TheLeftButtonPressesAndAPanButtonDragsButNeverBothAtOnce) {
    InputState in;
    PointerFeed feed;
    feed.mouseMove(in, {1, 1}); // a hover presses nothing
    feed.buttonDown(in, Button::Left, {1, 1});
    feed.buttonDown(in, Button::Right, {1, 1}); // ignored while the left one is held
    feed.mouseMove(in, {2, 2});
    feed.buttonUp(in, Button::Right, {2, 2});
    feed.buttonUp(in, Button::Left, {2, 2});
    feed.buttonDown(in, Button::Middle, {3, 3});
    feed.buttonDown(in, Button::Left, {3, 3}); // ignored while panning
    feed.buttonUp(in, Button::Left, {3, 3});
    feed.buttonUp(in, Button::Right, {3, 3}); // not the pan's button
    feed.buttonUp(in, Button::Middle, {4, 4});
    EXPECT_EQ(events(in), (std::vector<std::string>{"down 0", "move 0", "up 0", "down 2", "up 2"}));
}

TEST(PointerFeed, TheWheelTurnsWhereTheMouseLastWas) {
    InputState in;
    PointerFeed feed;
    feed.mouseMove(in, {40, 50});
    feed.wheel(in, 0); // nothing turned
    feed.wheel(in, -1.5f);
    const std::vector<InputState::Event> got = in.beginFrame();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, Kind::Wheel);
    EXPECT_EQ(got[0].pos.x, 40);
    EXPECT_EQ(got[0].pos.y, 50);
    EXPECT_EQ(got[0].amount, -1.5f);
}

TEST(PointerFeed, FingersKeepTheirIdsAndStrayEventsChangeNothing) {
    InputState in;
    PointerFeed feed;
    feed.fingerMove(in, 7, {0, 0}); // never touched
    feed.fingerUp(in, 7, {0, 0});
    feed.fingerDown(in, 7, {1, 1});
    feed.fingerDown(in, 7, {1, 1});  // already down
    feed.fingerDown(in, -3, {2, 2}); // ids are the browser's: any number
    feed.fingerMove(in, -3, {3, 3});
    feed.fingerUp(in, 7, {1, 1});
    feed.fingerUp(in, 7, {1, 1}); // lifted already
    feed.fingerUp(in, -3, {3, 3});
    EXPECT_EQ(events(in), (std::vector<std::string>{"touchdown 7", "touchdown -3", "touchmove -3",
                                                    "touchup 7", "touchup -3"}));

    // Past the most fingers followed, a finger is ignored until one lifts.
    for (int id = 0; id <= PointerFeed::maxFingers; ++id)
        feed.fingerDown(in, 100 + id, {0, 0});
    feed.fingerMove(in, 100 + PointerFeed::maxFingers, {1, 1});
    feed.fingerUp(in, 100, {0, 0});
    feed.fingerDown(in, 200, {0, 0});
    const std::vector<std::string> got = events(in);
    ASSERT_EQ(got.size(), static_cast<size_t>(PointerFeed::maxFingers) + 2);
    EXPECT_EQ(got[PointerFeed::maxFingers - 1],
              "touchdown " + std::to_string(100 + PointerFeed::maxFingers - 1));
    EXPECT_EQ(got[PointerFeed::maxFingers], "touchup 100");
    EXPECT_EQ(got.back(), "touchdown 200");
}
