#pragma once
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"

namespace reef {

/// One row of a scene's back-key table: while `panel` is up, the back key presses `control`.
struct BackKeyRoute {
    ObjectRef panel;   ///< The panel the row is for; it counts while it is active in the hierarchy.
    ObjectRef control; ///< The button the back key presses there; none: the key does nothing.

    void reflect(Reflector& r) {
        r("panel", panel);
        r("control", control);
    }
};

} // namespace reef
