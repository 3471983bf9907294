#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

class WorldChange;

/// Turns a horizontal drag across the world pages into one carousel move per press.
class WorldsSwipeScript : public BehaviourOf<WorldsSwipeScript> {
public:
    static constexpr std::string_view typeName = "WorldsSwipeScript";
    /// Screen pixels a drag must pass (strictly) to move; raw pixels, the same on every screen.
    static constexpr float swipeThreshold = 190.0f;

    /// Pointer x in screen pixels when the press began.
    float lastMousePos = 0;
    /// Horizontal pixels dragged since the press began; 0 after a move.
    float deltaMovement = 0;
    /// The object carrying the carousel ("WorldsHolder").
    ObjectRef worldChangeScript;
    /// True from a press until it has caused a move.
    bool canDrag = false;

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();

    /// Start-up: finds the carousel.
    void awake() override;
    /// A press begins a swipe unless input is locked.
    void onPress() override;
    /// A held press moves the carousel once it has gone past the threshold.
    void onDrag() override;

private:
    WorldChange* carousel() const;
};

} // namespace reef
