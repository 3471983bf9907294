#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// A pressable object that calls an operation by name on another object after a delay.
class HOGButtonFunction : public BehaviourOf<HOGButtonFunction> {
public:
    static constexpr std::string_view typeName = "HOGButtonFunction";
    /// The magnifier icon of the top bar does not pulse.
    static constexpr std::string_view noPulseName = "GlassIcon";

    ObjectRef thisTransform;  ///< Own object, taken at start; the pulse scales it.
    ObjectRef functionTarget; ///< Receiver of the call by name.
    std::string functionName; ///< Operation called on `functionTarget`.
    float functionDelay = 0;  ///< Seconds between the press and the call.
    ObjectRef soundSource;    ///< Kept for scene data; nothing reads it.
    ObjectRef soundManager;   ///< The "SoundManager" object, taken at start.
    bool clickEffect = true;  ///< Whether a press runs the pulse.

    void reflect(Reflector& r) override {
        r("thisTransform", thisTransform);
        r("functionTarget", functionTarget);
        r("functionName", functionName);
        r("functionDelay", functionDelay);
        r("soundSource", soundSource);
        r("soundManager", soundManager);
        r("clickEffect", clickEffect);
    }
    static std::vector<MessageEntry> messages() {
        return {message<&HOGButtonFunction::ClickEffect>("ClickEffect")};
    }

    void start() override;
    void onPress() override;

    /// The click pulse on the own object.
    Routine ClickEffect();

private:
    Routine Press();
};

} // namespace reef
