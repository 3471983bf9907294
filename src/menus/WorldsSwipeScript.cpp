/*
 * Measures how far the pointer has moved from where the press began and, past the threshold, asks
 * the WorldChange carousel for one move. onPress must come first, since it stores the start point
 * and arms canDrag, without which onDrag does nothing.
 */
#include "menus/WorldsSwipeScript.hpp"

#include "bridges/Input.hpp"
#include "menus/WorldChange.hpp"
#include "platform/Engine.hpp"

namespace reef {

void WorldsSwipeScript::reflect(Reflector& r) {
    r("lastMousePos", lastMousePos);
    r("deltaMovement", deltaMovement);
    r("worldChangeScript", worldChangeScript);
    r("canDrag", canDrag);
}

std::vector<MessageEntry> WorldsSwipeScript::messages() {
    return {};
}

void WorldsSwipeScript::awake() {
    lastMousePos = 0;
    worldChangeScript = ObjectRef(engine().find(WorldChange::objectName));
}

WorldChange* WorldsSwipeScript::carousel() const {
    SceneObject* holder = worldChangeScript.get();
    return holder ? holder->get<WorldChange>() : nullptr;
}

void WorldsSwipeScript::onPress() {
    if (Input::overRideNeeded)
        return;
    lastMousePos = engine().input().mousePosition().x;
    canDrag = true;
}

void WorldsSwipeScript::onDrag() {
    if (Input::overRideNeeded || !canDrag)
        return;
    deltaMovement = engine().input().mousePosition().x - lastMousePos;
    WorldChange* worlds = carousel();
    // Dragging right pulls the previous world in. From a press at 500, x = 690 gives exactly 190
    // and does nothing, while 691 moves.
    if (deltaMovement > swipeThreshold) {
        if (worlds)
            worlds->MoveLeft();
    } else if (deltaMovement < -swipeThreshold) {
        if (worlds)
            worlds->MoveRight();
    } else {
        return;
    }
    deltaMovement = 0;
    // The press is used up even if the carousel is missing or ignores the move.
    canDrag = false;
}

} // namespace reef
