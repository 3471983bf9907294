#pragma once
#include "platform/Math.hpp"

#include <set>
#include <vector>

namespace reef {

/// One finger on the screen, as the device reports it.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 rawPosition;
    Vec2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 0;
    int phase = 0; ///< 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled.
    int type = 0;
    float pressure = 0;
    float maximumPossiblePressure = 0;
    float radius = 0;
    float radiusVariance = 0;
    float altitudeAngle = 0;
    float azimuthAngle = 0;
};

/// The raw device input of one frame. Front ends queue events between frames; the engine turns them
/// into this frame's state at the input step. Screen positions are pixels from the bottom-left corner.
class InputState {
public:
    /// Queues a key going down / up (key codes: 27 is the back key).
    void pressKey(int code) { events.push_back({Kind::KeyDown, code, {}}); }
    void releaseKey(int code) { events.push_back({Kind::KeyUp, code, {}}); }
    /// Queues the pointer (mouse or first finger) going down, moving and going up.
    void pointerDown(Vec2 pos, int button = 0) { events.push_back({Kind::PointerDown, button, pos}); }
    void pointerMove(Vec2 pos) { events.push_back({Kind::PointerMove, 0, pos}); }
    void pointerUp(Vec2 pos, int button = 0) { events.push_back({Kind::PointerUp, button, pos}); }
    /// Queues a finger `id` touching, moving and lifting. A lone finger presses as the pointer does; a
    /// second finger makes the touch a gesture that presses nothing.
    void touchDown(int id, Vec2 pos) { events.push_back({Kind::TouchDown, id, pos}); }
    void touchMove(int id, Vec2 pos) { events.push_back({Kind::TouchMove, id, pos}); }
    void touchUp(int id, Vec2 pos) { events.push_back({Kind::TouchUp, id, pos}); }
    /// Queues a turn of the mouse wheel at `pos`: positive `steps` away from the player (zoom in).
    void wheel(Vec2 pos, float steps) { events.push_back({Kind::Wheel, 0, pos, steps}); }

    bool key(int code) const { return held.count(code) > 0; }
    bool keyDown(int code) const { return downNow.count(code) > 0; }
    bool keyUp(int code) const { return upNow.count(code) > 0; }
    bool mouseButton(int b) const { return b >= 0 && b < 3 && buttons[b]; }
    bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && buttonsDown[b]; }
    bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && buttonsUp[b]; }
    Vec3 mousePosition() const { return {pointer.x, pointer.y, 0}; }
    /// Wheel steps turned this frame.
    float wheelSteps() const { return wheelNow; }

    Vec3 acceleration;
    int deviceOrientation = 0; ///< 0 unknown, 1 portrait, ...
    bool multiTouchEnabled = false;
    std::vector<Touch> touches;

    enum class Kind {
        KeyDown,
        KeyUp,
        PointerDown,
        PointerMove,
        PointerUp,
        TouchDown,
        TouchMove,
        TouchUp,
        Wheel
    };
    struct Event {
        Kind kind;
        int code; ///< Key code, pointer button or finger id.
        Vec2 pos;
        float amount = 0; ///< Wheel steps.
    };
    /// Starts a frame: clears the one-frame flags and hands back the queued events in order.
    std::vector<Event> beginFrame();
    /// The same, handing the events over in `out` (its old contents are dropped; no allocation once warm).
    void beginFrame(std::vector<Event>& out);
    /// Applies one event to the held state (the engine calls it while dispatching).
    void apply(const Event& e);

private:
    std::vector<Event> events;
    std::set<int> held, downNow, upNow;
    bool buttons[3] = {false, false, false};
    bool buttonsDown[3] = {false, false, false};
    bool buttonsUp[3] = {false, false, false};
    Vec2 pointer;
    float wheelNow = 0;
};

} // namespace reef
