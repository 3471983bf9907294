#include "objects/BackButtonScript.hpp"

#include "platform/Engine.hpp"

namespace reef {

void BackButtonScript::onPress() {
    if (object().name != linearStartName)
        return;
    PrefsStore& prefs = engine().prefs();
    prefs.setInt("WORLD_PREF", 1);
    prefs.setInt("LEVEL_PREF", 1);
    prefs.save();
}

} // namespace reef
