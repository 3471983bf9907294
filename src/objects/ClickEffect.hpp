#pragma once
#include "platform/ObjectRef.hpp"
#include "platform/Routine.hpp"

namespace reef {

/// The click pulse shared by pressable controls: the pressed object swells by a tenth and shrinks back
/// in the fixed step, ending exactly on the scale it started from.
class ClickEffect {
public:
    /// Factor the object swells to at the start of the pulse.
    static constexpr float swell = 1.1f;
    /// The shrinking stops once x is no more than this factor of the starting x.
    static constexpr float settle = 1.01f;

    /// The pulse on `target` as a routine; start it on the pressing behaviour so that it ends with it.
    static Routine pulse(ObjectRef target);
};

} // namespace reef
