#include "objects/HOGButtonFunction.hpp"

#include "objects/ClickEffect.hpp"
#include "platform/Engine.hpp"
#include "sound/SoundManager.hpp"
#include "sound/SoundManagerScript.hpp"

namespace reef {

void HOGButtonFunction::start() {
    thisTransform = &object();
    soundManager = engine().find(SoundManager::objectName);
}

void HOGButtonFunction::onPress() {
    startRoutine(Press());
}

Routine HOGButtonFunction::Press() {
    if (clickEffect && object().name != noPulseName)
        startRoutine(ClickEffect());
    SoundManagerScript::playErrorSound();
    // With no delay the call lands inside the press, as a wrong press must cost time in the same frame.
    if (functionDelay > 0)
        co_await WaitForSeconds{functionDelay};
    if (!functionName.empty() && functionTarget)
        functionTarget->sendMessage(functionName);
}

Routine HOGButtonFunction::ClickEffect() {
    return reef::ClickEffect::pulse(&object());
}

} // namespace reef
