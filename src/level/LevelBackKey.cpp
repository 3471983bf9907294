#include "level/LevelBackKey.hpp"

#include "bridges/Input.hpp"
#include "platform/Engine.hpp"

namespace reef {

void LevelBackKey::update() {
    if (!Input::GetKeyDown(Input::backKeyCode))
        return;
    for (const BackKeyRoute& route : routes) {
        const SceneObject* panel = route.panel.get();
        if (!panel || !panel->activeInHierarchy())
            continue;
        // A control that is not pressable yet (the win panel's stars still counting) makes the key wait
        // too; a panel below must not answer in its place.
        if (SceneObject* control = route.control.get())
            engine().clickUi(control);
        return;
    }
}

} // namespace reef
