#include "objects/HOGtoggleSound.hpp"

#include "objects/ClickEffect.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Engine.hpp"
#include "platform/SpriteRenderer.hpp"

namespace reef {

void HOGtoggleSound::awake() {
    thisTransform = &object();
    currentValue = engine().prefs().getFloat(playerPref, currentValue);
    SetSound();
}

void HOGtoggleSound::onPress() {
    if (clickEffect)
        startRoutine(ClickEffect());
    if (soundSource)
        if (auto* source = soundSource->get<AudioSource>())
            source->playOneShot(soundClick);
    ToggleSound();
}

void HOGtoggleSound::SetSound() {
    engine().prefs().setFloat(playerPref, currentValue);
    if (auto* renderer = object().get<SpriteRenderer>()) {
        // A value changed from outside the game may point past the pictures (or be no number at all):
        // show none rather than read beyond the list. The range is checked before the value is truncated.
        const bool inRange = currentValue > -1 && currentValue < static_cast<float>(sprites.size());
        renderer->sprite =
            inRange ? sprites[static_cast<std::size_t>(static_cast<int>(currentValue))] : nullptr;
    }
    if (soundObject)
        if (auto* source = soundObject->get<AudioSource>())
            source->volume = currentValue;
}

void HOGtoggleSound::ToggleSound() {
    currentValue = 1 - currentValue;
    SetSound();
}

void HOGtoggleSound::StartSound() {
    if (soundObject)
        if (auto* source = soundObject->get<AudioSource>())
            source->play();
}

Routine HOGtoggleSound::ClickEffect() {
    return reef::ClickEffect::pulse(&object());
}

} // namespace reef
