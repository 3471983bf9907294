/*
 * Checks the pressed object's name, then stores both numbers and saves once; presses on
 * differently named objects change nothing.
 */
#include "objects/BackButtonScript.hpp"

#include "platform/Engine.hpp"
#include "progress/GeneralSettings.hpp"

namespace reef {

void BackButtonScript::onPress() {
    if (object().name != linearStartName)
        return;
    PrefsStore& prefs = engine().prefs();
    prefs.setInt(GeneralSettings::worldKey, 1);
    prefs.setInt(GeneralSettings::levelKey, 1);
    prefs.save();
}

} // namespace reef
