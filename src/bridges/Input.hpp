#pragma once
#include "platform/Behaviour.hpp"
#include "platform/ClassWideDefaults.hpp"
#include "platform/InputState.hpp"
#include "platform/Math.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

/// One touch of the frame as the wrapper keeps it: the platform's record, listed field by field so that
/// the wrapper's copy can be read like the rest of its state.
struct TouchRecord : Touch {
    TouchRecord() = default;
    TouchRecord(const Touch& t) : Touch(t) {}
    void reflect(Reflector& r);
};

/// The game's own input wrapper with the user-interaction lock the native host switches while it shows
/// something full-screen. While locked every query reports nothing, the pointer is parked far off the
/// screen and the UI event system is switched off. An instance keeps the per-frame copies up to date.
class Input : public BehaviourOf<Input> {
public:
    static constexpr std::string_view typeName = "Input";
    /// Back key of the devices (escape).
    static constexpr int backKeyCode = 27;

    /// Object of the event system that was current when the lock went on (restored when it goes off).
    static inline ObjectRef last;
    /// Device acceleration, copied every frame.
    static inline Vec3 acceleration;
    /// Where the pointer is reported while locked.
    static inline Vec3 outsite{-55555.0f, 555555.0f, 55555.0f};
    /// Pointer position in screen pixels, copied every frame; `outsite` while locked.
    static inline Vec3 mousePosition;
    /// The user-interaction lock.
    static inline bool overRideNeeded = false;
    /// Touches of the frame; 0 while locked.
    static inline int touchCount = 0;
    /// The frame's touches; empty while locked.
    static inline RecordList<TouchRecord> touches;
    /// The platform's multi-touch setting, copied when an instance is created.
    static inline bool multiTouchEnabled = false;
    /// Public setting kept for scene data; nothing reads it.
    static inline bool simulateMouseWithTouches = false;
    /// Device orientation (0: not yet known), copied every frame.
    static inline int deviceOrientation = 0;

    static void reflectStatics(Reflector& r);
    /// Restores every class-wide field to its initial value.
    static void resetStatics() { defaults.restore(); }
    static std::vector<MessageEntry> messages();

    /// Creation: copies the multi-touch setting.
    void awake() override;
    /// The per-frame copy of pointer, orientation, acceleration and touches.
    void update() override;

    /// Whether the key is held; false while locked.
    static bool GetKey(int keyCode);
    /// Whether the key went down this frame; false while locked.
    static bool GetKeyDown(int keyCode);
    /// Whether the key went up this frame; false while locked.
    static bool GetKeyUp(int keyCode);
    /// Whether the pointer button is held; false while locked.
    static bool GetMouseButton(int button);
    /// Whether the pointer button went down this frame; false while locked.
    static bool GetMouseButtonDown(int button);
    /// Whether the pointer button went up this frame; false while locked.
    static bool GetMouseButtonUp(int button);
    /// The platform's touch `i`; an all-zero record while locked or when there is no such touch.
    static Touch GetTouch(int i);
    /// Locks user input and switches the current UI event system off (a second lock changes nothing).
    static void TurnOffUserInteraction();
    /// Unlocks user input and restores the event system remembered at locking.
    static void TurnOnUserInteraction();

private:
    static const ClassWideDefaults defaults;
};

} // namespace reef
