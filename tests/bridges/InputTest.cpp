/*
 * Exercises the input wrapper's lock, which hides keys, buttons, touches and the pointer and
 * switches off the current event system. The fixture loads a scene with two event systems and one
 * wrapper, then the tests feed raw input to the engine and step a frame before reading the
 * wrapper's copies. Locking remembers the event system it disabled in class-wide state, and
 * unlocking uses that to restore it. Tests therefore follow the order of feeding input, stepping
 * and asking.
 */
#include "bridges/Input.hpp"

#include "platform/EventSystem.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace reef;
using nlohmann::json;

namespace {

constexpr int backKey = Input::backKeyCode;

// Two event systems (the first is current) and the wrapper's instance, which copies input every frame.
class InputLock : public ::testing::Test {
protected:
    // The closing step lets the wrapper run one frame before a test feeds it input.
    void SetUp() override {
        world.loadScene(
            "Menu", json::array({
                        {{"name", "EventSystem"}, {"components", json::array({{{"type", "EventSystem"}}})}},
                        {{"name", "Spare"}, {"components", json::array({{{"type", "EventSystem"}}})}},
                        {{"name", "Wrapper"}, {"components", json::array({{{"type", "Input"}}})}},
                    }));
        world.step();
    }
    Engine& engine() { return world.engine(); }
    EventSystem* system(const char* name) { return world.at(name).get<EventSystem>(); }
    EventSystem* current() { return EventSystem::current(engine()); }

    test::TestWorld world;
};

TEST_F(InputLock, EveryQueryReportsNothingWhileLocked) {
    struct Query {
        const char* name;
        // Down and up queries hold only in the frame of the change, so each query is asked in the
        // one frame where an unlocked wrapper answers true.
        int frame; // 1: the frame the key and button go down, 2: the frame they go up
        std::function<bool()> ask;
    };
    const Query queries[] = {
        {"GetKey", 1, [] { return Input::GetKey(backKey); }},
        {"GetKeyDown", 1, [] { return Input::GetKeyDown(backKey); }},
        {"GetMouseButton", 1, [] { return Input::GetMouseButton(0); }},
        {"GetMouseButtonDown", 1, [] { return Input::GetMouseButtonDown(0); }},
        {"GetKeyUp", 2, [] { return Input::GetKeyUp(backKey); }},
        {"GetMouseButtonUp", 2, [] { return Input::GetMouseButtonUp(0); }},
    };
    // The unlocked pass proves that the queries do answer true for this input; without it, the
    // false answers of the locked pass would prove nothing.
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        if (locked)
            Input::TurnOffUserInteraction();
        engine().input().pressKey(backKey);
        engine().input().pointerDown({10, 10});
        world.step();
        for (const Query& q : queries) {
            if (q.frame == 1) {
                EXPECT_EQ(q.ask(), !locked) << q.name;
            }
        }
        engine().input().releaseKey(backKey);
        engine().input().pointerUp({10, 10});
        world.step();
        for (const Query& q : queries) {
            if (q.frame == 2) {
                EXPECT_EQ(q.ask(), !locked) << q.name;
            }
        }
        // Runs after both passes: it ends the lock of the second and has no lock to end in the
        // first.
        Input::TurnOnUserInteraction();
    }
}

TEST_F(InputLock, BackKeyIsHiddenInEveryLockedFrameAndSeenAgainAfterUnlocking) {
    Input::TurnOffUserInteraction();
    // Each round takes two frames, one pressed and one released, so the next press is a new
    // key-down instead of a held key.
    for (int frame = 0; frame < 3; ++frame) {
        engine().input().pressKey(backKey);
        world.step();
        EXPECT_FALSE(Input::GetKeyDown(backKey)) << "frame " << frame;
        engine().input().releaseKey(backKey);
        world.step();
    }
    Input::TurnOnUserInteraction();
    engine().input().pressKey(backKey);
    world.step();
    EXPECT_TRUE(Input::GetKeyDown(backKey));
}

TEST_F(InputLock, LockingSwitchesTheEventSystemOffAndUnlockingRestoresIt) {
    EventSystem* first = system("EventSystem");
    ASSERT_EQ(current(), first);
    Input::TurnOffUserInteraction();
    EXPECT_TRUE(Input::overRideNeeded);
    EXPECT_FALSE(first->enabled());
    EXPECT_EQ(Input::last.get(), &world.at("EventSystem"));
    // The spare is current now; a second lock must keep remembering the first system, not the spare.
    Input::TurnOffUserInteraction();
    // The second lock leaves the spare enabled, so repeating a lock does not switch off one event
    // system after another.
    EXPECT_TRUE(system("Spare")->enabled());
    EXPECT_EQ(Input::last.get(), &world.at("EventSystem"));

    // One unlock undoes both locks: they are a flag, not a count.
    Input::TurnOnUserInteraction();
    EXPECT_FALSE(Input::overRideNeeded);
    EXPECT_TRUE(first->enabled());
    EXPECT_EQ(current(), first);
}

TEST_F(InputLock, UnlockingWithoutALockChangesNothing) {
    // Sets up a remembered, disabled system with the lock flag off. An unlock that looked only at
    // the remembered handle would switch the spare on.
    Input::last = ObjectRef(&world.at("Spare"));
    system("Spare")->setEnabled(false);
    Input::TurnOnUserInteraction();
    EXPECT_FALSE(Input::overRideNeeded);
    EXPECT_FALSE(system("Spare")->enabled()) << "an unlock without a lock must not restore anything";
    EXPECT_EQ(current(), system("EventSystem"));
}

// With no current event system there is nothing to remember or restore, yet the lock flag must
// still silence the key query.
TEST_F(InputLock, LockingWithoutAnEventSystemBlocksOnlyTheQueries) {
    system("EventSystem")->setEnabled(false);
    system("Spare")->setEnabled(false);
    ASSERT_EQ(current(), nullptr);
    Input::TurnOffUserInteraction();
    EXPECT_FALSE(Input::last);
    engine().input().pressKey(backKey);
    world.step();
    EXPECT_FALSE(Input::GetKey(backKey));
    Input::TurnOnUserInteraction();
    EXPECT_FALSE(Input::overRideNeeded);
    EXPECT_EQ(current(), nullptr);
    // No frame passes between the unlock and this query, so the held key must be visible again at
    // once.
    EXPECT_TRUE(Input::GetKey(backKey));
}

TEST_F(InputLock, LockedFramesParkThePointerAndHideTouches) {
    Touch finger;
    finger.fingerId = 3;
    finger.position = {120, 340};
    finger.tapCount = 1;
    engine().input().touches = {finger};
    engine().input().pointerMove({120, 340});
    world.step();
    EXPECT_EQ(Input::touchCount, 1);
    EXPECT_EQ(Input::mousePosition.x, 120);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);

    Input::TurnOffUserInteraction();
    // The finger and pointer stay set in the engine throughout, so a second locked frame shows
    // that the ordinary copy does not bring them back.
    for (int frame = 0; frame < 2; ++frame) {
        world.step();
        SCOPED_TRACE(frame);
        EXPECT_EQ(Input::mousePosition.x, -55555.0f);
        EXPECT_EQ(Input::mousePosition.y, 555555.0f);
        EXPECT_EQ(Input::mousePosition.z, 55555.0f);
        EXPECT_EQ(Input::touchCount, 0);
        EXPECT_TRUE(Input::touches.empty());
        const Touch none = Input::GetTouch(0);
        EXPECT_EQ(none.fingerId, 0);
        EXPECT_EQ(none.position.x, 0);
        EXPECT_EQ(none.tapCount, 0);
    }

    Input::TurnOnUserInteraction();
    // Nothing is fed in again: one unlocked frame must pick up the position and touch that the
    // engine still holds.
    world.step();
    EXPECT_EQ(Input::mousePosition.x, 120);
    EXPECT_EQ(Input::touchCount, 1);
}

TEST_F(InputLock, TouchesOutOfRangeReadAsTheEmptyRecord) {
    Touch finger;
    finger.fingerId = 7;
    engine().input().touches = {finger};
    // With one finger in the engine's list only index 0 is in range; -1 lies below it, 1 is just
    // past the end and 40 is far past. The finger's id of 7 sets it apart from the empty record's
    // 0.
    for (int i : {-1, 1, 40}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Input::GetTouch(i).fingerId, 0);
    }
}

} // namespace
