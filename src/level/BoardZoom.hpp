#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

class Camera;

/// Zoom and pan of the level's board through the main camera's zoom: two fingers pinch and move it, the
/// mouse wheel zooms about the pointer and a right or middle drag pans. The view never shows more than the
/// play area in the board's part of the screen, and it is back at 1x whenever the clock stands still (the
/// task window, the pause panel, the end of the attempt). One finger stays a press.
class BoardZoom : public BehaviourOf<BoardZoom> {
public:
    static constexpr std::string_view typeName = "BoardZoom";

    ObjectRef camera;        ///< The main camera's object.
    ObjectRef controller;    ///< The level controller's object: its play area edges and its clock.
    float maxZoom = 3;       ///< Largest magnification.
    float wheelStep = 1.25f; ///< Magnification of one wheel step.

    bool pinching = false; ///< True while two fingers hold the board.
    float pinchStartZoom = 1;
    float pinchStartSpread = 0; ///< Pixels between the fingers when the pinch began.
    Vec2 pinchAnchor;           ///< World point under the fingers' middle when the pinch began.
    bool panning = false;       ///< True while a right or middle button drags the board.
    Vec2 panAnchor;             ///< World point under the pointer when the drag began.

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages() { return {}; }

    /// Every frame: the gestures of this frame applied to the camera's zoom, then held inside the play area.
    void update() override;

private:
    /// Sets the zoom and the pan that keep world point `anchor` under screen point `screen`, within bounds.
    void place(Camera& cam, float zoom, Vec2 anchor, Vec2 screen);
    /// The world point under a screen point, through the zoom as it is now.
    static Vec2 under(const Camera& cam, Vec2 screen);
};

} // namespace reef
