#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// A press switches one audio source between silent and full volume; the choice is kept in the store.
class HOGtoggleSound : public BehaviourOf<HOGtoggleSound> {
public:
    static constexpr std::string_view typeName = "HOGtoggleSound";

    ObjectRef thisTransform;                ///< Own object, taken at creation; the pulse scales it.
    ObjectRef soundObject;                  ///< Object whose audio source the toggle controls.
    std::string playerPref = "MusicVolume"; ///< Store key of the value (a float).
    float currentValue = 1;         ///< 1 on (full volume), 0 off; also the default for a fresh store.
    std::vector<SpriteRef> sprites; ///< Entry 0 shown when off, entry 1 when on.
    AudioRef soundClick = nullptr;  ///< Click sound.
    ObjectRef soundSource;          ///< Object whose audio source plays the click.
    bool clickEffect = true;        ///< Whether a press runs the pulse.

    void reflect(Reflector& r) override {
        r("thisTransform", thisTransform);
        r("soundObject", soundObject);
        r("playerPref", playerPref);
        r("currentValue", currentValue);
        r("sprites", sprites);
        r("soundClick", soundClick);
        r("soundSource", soundSource);
        r("clickEffect", clickEffect);
    }
    static std::vector<MessageEntry> messages() {
        return {message<&HOGtoggleSound::SetSound>("SetSound"),
                message<&HOGtoggleSound::ToggleSound>("ToggleSound"),
                message<&HOGtoggleSound::StartSound>("StartSound"),
                message<&HOGtoggleSound::ClickEffect>("ClickEffect")};
    }

    void awake() override;
    void onPress() override;

    /// Stores the value, shows its picture and sets the controlled volume.
    void SetSound();
    /// Flips between on and off, then SetSound.
    void ToggleSound();
    /// Starts the controlled audio source.
    void StartSound();
    /// The click pulse on the own object.
    Routine ClickEffect();
};

} // namespace reef
