/*
 * Starts a holder that outlives scene changes, fills its class-wide counters and then moves on to
 * the scene with build index 1 by a delayed call made by name.
 */
#include "progress/GlobalVariables.hpp"

#include "platform/Engine.hpp"

namespace reef {

// After the header's initialisers, so these are the values every reset goes back to.
const ClassWideDefaults GlobalVariables::defaults{&GlobalVariables::reflectStatics};

void GlobalVariables::reflect(Reflector& r) {
    r("adCounter", adCounter);
}

void GlobalVariables::reflectStatics(Reflector& r) {
    r("hiScore", hiScore);
    r("bestScore", bestScore);
    r("lives", lives);
    r("startLives", startLives);
    r("currentCount", currentCount);
}

std::vector<MessageEntry> GlobalVariables::messages() {
    return {message<&GlobalVariables::LoadScene>(loadSceneMessage)};
}

void GlobalVariables::awake() {
    engine().dontDestroyOnLoad(&object());
    PrefsStore& prefs = engine().prefs();
    // Without a stored value, hiScore keeps what it already holds.
    if (prefs.hasKey(hiScoreKey))
        hiScore = prefs.getInt(hiScoreKey, 0);
    startLives = lives;
    // The name passed here matches the entry that messages() binds to LoadScene.
    invoke(std::string(loadSceneMessage), loadDelay);
}

void GlobalVariables::LoadScene() {
    engine().loadScene(1);
}

} // namespace reef
