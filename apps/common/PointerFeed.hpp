#pragma once
// A front end's mouse and fingers as the engine's input, the same in the window and the page: the left
// button is the finger, a right or middle drag pans the level's board, the wheel zooms about the pointer,
// and every finger of a touch screen goes on with its own id so two of them can pinch.
#include "platform/InputState.hpp"
#include "platform/Math.hpp"

#include <array>

namespace reef {

class PointerFeed {
public:
    enum class Button { Left, Middle, Right };

    /// The most fingers followed at once; a further finger is ignored until one lifts.
    static constexpr int maxFingers = 10;

    /// A mouse button going down, moving and going up at `pos` (window pixels from the bottom-left).
    /// A pan button is taken only while the left one is up, and the left one only while no pan is held.
    void buttonDown(InputState& in, Button b, Vec2 pos);
    void mouseMove(InputState& in, Vec2 pos);
    void buttonUp(InputState& in, Button b, Vec2 pos);
    /// A turn of the wheel where the mouse last was: positive `steps` away from the player (zoom in).
    void wheel(InputState& in, float steps);

    /// Finger `id` touching, moving and lifting (or cancelled: the finger lets go of what it held).
    /// Moves and lifts of a finger that is not down, and a second touch of one that is, change nothing.
    void fingerDown(InputState& in, int id, Vec2 pos);
    void fingerMove(InputState& in, int id, Vec2 pos);
    void fingerUp(InputState& in, int id, Vec2 pos);

private:
    /// The slot of finger `id` that is down, or -1.
    int slotOf(int id) const;

    bool held = false;
    int panButton = -1; ///< The engine's button (1 right, 2 middle) of a held pan drag, or -1.
    Vec2 last;          ///< Where the mouse last was, for the wheel.
    std::array<int, maxFingers> fingers{};
    std::array<bool, maxFingers> fingerDownAt{};
};

} // namespace reef
