#include "platform/Component.hpp"

#include "platform/Engine.hpp"
#include "platform/SceneObject.hpp"

namespace reef {

bool Component::isActiveAndEnabled() const {
    return enabledFlag && owner && owner->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (enabledFlag == on)
        return;
    enabledFlag = on;
    if (!owner || !owner->inWorld || !owner->activeInHierarchy())
        return;
    // Switching a behaviour off does not end its routines; only deactivating its object does.
    engine().switchComponent(*this, on);
}

} // namespace reef
