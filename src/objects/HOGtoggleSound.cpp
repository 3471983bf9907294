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
        // A value changed from outside the game may point past the pictures: show none rather than read
        // beyond the list.
        const int index = static_cast<int>(currentValue);
        renderer->sprite =
            index >= 0 && static_cast<std::size_t>(index) < sprites.size() ? sprites[index] : nullptr;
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
