#include "progress/GlobalVariables.hpp"

#include "platform/Engine.hpp"

namespace reef {

int GlobalVariables::hiScore = 0;
int GlobalVariables::bestScore = 0;
int GlobalVariables::lives = 3;
int GlobalVariables::startLives = 0;
int GlobalVariables::currentCount = 0;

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

void GlobalVariables::resetStatics() {
    hiScore = 0;
    bestScore = 0;
    lives = 3;
    startLives = 0;
    currentCount = 0;
}

std::vector<MessageEntry> GlobalVariables::messages() {
    return {message<&GlobalVariables::LoadScene>("LoadScene")};
}

void GlobalVariables::awake() {
    engine().dontDestroyOnLoad(&object());
    PrefsStore& prefs = engine().prefs();
    if (prefs.hasKey(hiScoreKey))
        hiScore = prefs.getInt(hiScoreKey, 0);
    startLives = lives;
    invoke("LoadScene", loadDelay);
}

void GlobalVariables::LoadScene() {
    engine().loadScene(1);
}

} // namespace reef
