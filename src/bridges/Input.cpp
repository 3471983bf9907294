/*
 * Puts a class-wide lock between the engine's raw input and the game. While overRideNeeded is set,
 * the key, button and touch queries answer as if nothing were pressed, and update publishes no
 * touches and a pointer at outsite. TurnOffUserInteraction also disables the current event system
 * and remembers its object in last, and TurnOnUserInteraction brings that same one back. The
 * queries read the engine directly, whereas the public fields are copies that change only when
 * update runs.
 */
#include "bridges/Input.hpp"

#include "platform/Engine.hpp"
#include "platform/EventSystem.hpp"

#include <type_traits>

namespace reef {

// After the header's initialisers, so these are the values every reset goes back to.
const ClassWideDefaults Input::defaults{&Input::reflectStatics};

namespace {

/// A class-wide operation by name: no argument, or one int (a key code, a button, a touch index).
template <auto Fn> MessageEntry classWide(std::string_view name) {
    // Fn is a template argument, so the lambda captures nothing; the component is ignored because
    // the operations are static, and their results are dropped.
    return MessageEntry{name, [](Component&, const MessageArg& arg) {
                            // Chosen at compile time: GetKey takes an int, so its argument is
                            // converted, while TurnOffUserInteraction takes none and ignores
                            // whatever was sent.
                            if constexpr (std::is_invocable_v<decltype(Fn)>) {
                                (void)arg;
                                (void)Fn();
                            } else {
                                (void)Fn(detail::convertArg<int>(arg));
                            }
                        }};
}

/// The raw input of the running engine, or nullptr outside one.
InputState* rawInput() {
    Engine* engine = Engine::current();
    return engine ? &engine->input() : nullptr;
}

} // namespace

void TouchRecord::reflect(Reflector& r) {
    r("fingerId", fingerId);
    r("position", position);
    r("rawPosition", rawPosition);
    r("deltaPosition", deltaPosition);
    r("deltaTime", deltaTime);
    r("tapCount", tapCount);
    r("phase", phase);
    r("type", type);
    r("pressure", pressure);
    r("maximumPossiblePressure", maximumPossiblePressure);
    r("radius", radius);
    r("radiusVariance", radiusVariance);
    r("altitudeAngle", altitudeAngle);
    r("azimuthAngle", azimuthAngle);
}

// The defaults above are built from this list, so a static left out of it would not be put back by
// a reset.
void Input::reflectStatics(Reflector& r) {
    r("last", last);
    r("acceleration", acceleration);
    r("outsite", outsite);
    r("mousePosition", mousePosition);
    r("overRideNeeded", overRideNeeded);
    r("touchCount", touchCount);
    r("touches", touches);
    r("multiTouchEnabled", multiTouchEnabled);
    r("simulateMouseWithTouches", simulateMouseWithTouches);
    r("deviceOrientation", deviceOrientation);
}

std::vector<MessageEntry> Input::messages() {
    return {classWide<&Input::GetKey>("GetKey"),
            classWide<&Input::GetKeyDown>("GetKeyDown"),
            classWide<&Input::GetKeyUp>("GetKeyUp"),
            classWide<&Input::GetMouseButton>("GetMouseButton"),
            classWide<&Input::GetMouseButtonDown>("GetMouseButtonDown"),
            classWide<&Input::GetMouseButtonUp>("GetMouseButtonUp"),
            classWide<&Input::GetTouch>("GetTouch"),
            classWide<&Input::TurnOffUserInteraction>("TurnOffUserInteraction"),
            classWide<&Input::TurnOnUserInteraction>("TurnOnUserInteraction")};
}

// Copied once here; update does not refresh it.
void Input::awake() {
    multiTouchEnabled = engine().input().multiTouchEnabled;
}

// Orientation and acceleration keep flowing during a lock; only the pointer and touches are
// withheld.
void Input::update() {
    const InputState& raw = engine().input();
    mousePosition = raw.mousePosition();
    deviceOrientation = raw.deviceOrientation;
    acceleration = raw.acceleration;
    if (overRideNeeded) {
        touchCount = 0;
        touches.clear();
        mousePosition = outsite;
    } else {
        // Count and list are refreshed together so that touchCount always matches touches after an
        // update.
        touchCount = static_cast<int>(raw.touches.size());
        touches.assign(raw.touches.begin(), raw.touches.end());
    }
}

bool Input::GetKey(int keyCode) {
    InputState* raw = rawInput();
    return !overRideNeeded && raw && raw->key(keyCode);
}

bool Input::GetKeyDown(int keyCode) {
    InputState* raw = rawInput();
    return !overRideNeeded && raw && raw->keyDown(keyCode);
}

bool Input::GetKeyUp(int keyCode) {
    InputState* raw = rawInput();
    return !overRideNeeded && raw && raw->keyUp(keyCode);
}

bool Input::GetMouseButton(int button) {
    InputState* raw = rawInput();
    return !overRideNeeded && raw && raw->mouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
    InputState* raw = rawInput();
    return !overRideNeeded && raw && raw->mouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    InputState* raw = rawInput();
    return !overRideNeeded && raw && raw->mouseButtonUp(button);
}

// Reads the engine's list, not the touches copy. With two touches down, 0 and 1 are valid, and 2
// or -1 gives a default Touch.
Touch Input::GetTouch(int i) {
    InputState* raw = rawInput();
    if (overRideNeeded || !raw || i < 0 || i >= static_cast<int>(raw->touches.size()))
        return Touch{};
    return raw->touches[static_cast<std::size_t>(i)];
}

void Input::TurnOffUserInteraction() {
    // A repeated call must stop here, or it would overwrite last after the system was already
    // disabled.
    if (overRideNeeded)
        return;
    // Cleared first so that a lock taken with no current event system cannot later revive one from
    // an earlier lock.
    last = ObjectRef();
    if (Engine* engine = Engine::current())
        if (EventSystem* system = EventSystem::current(*engine)) {
            last = ObjectRef(&system->object());
            system->setEnabled(false);
        }
    overRideNeeded = true;
}

void Input::TurnOnUserInteraction() {
    if (!overRideNeeded)
        return;
    // If the engine, the remembered object or its event system is gone, this part is skipped and
    // the lock is still lifted.
    if (Engine* engine = Engine::current())
        if (SceneObject* holder = last.get())
            if (EventSystem* system = holder->get<EventSystem>()) {
                system->setEnabled(true);
                EventSystem::setCurrent(*engine, system);
            }
    overRideNeeded = false;
}

} // namespace reef
