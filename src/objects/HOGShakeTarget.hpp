#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

/// Shakes an object around its rest position with a random offset that dies away frame by frame.
class HOGShakeTarget : public BehaviourOf<HOGShakeTarget> {
public:
    static constexpr std::string_view typeName = "HOGShakeTarget";
    /// Starts a shake of the target.
    static constexpr std::string_view startShakeMessage = "StartShake";

    ObjectRef thisTransform;    ///< Own object, taken at start.
    Vec3 originPos;             ///< Rest position (world) of the shaken object, taken at start.
    Vec3 strength;              ///< Largest offset per axis now, world units; shrinks each shaking frame.
    Vec3 strengthDefault;       ///< `strength` at start; each shake restarts from it.
    float decay = 0.8f;         ///< Factor applied to `strength` once per shaking frame.
    float shakeTime = 1;        ///< Seconds of shaking left.
    float shakeTimeDefault = 0; ///< `shakeTime` at start, seconds; each shake restarts from it.
    ObjectRef shakeTarget;      ///< Object to shake; the own object when not set.
    bool isShaking = false;     ///< True while a shake runs.

    void reflect(Reflector& r) override {
        r("thisTransform", thisTransform);
        r("originPos", originPos);
        r("strength", strength);
        r("strengthDefault", strengthDefault);
        r("decay", decay);
        r("shakeTime", shakeTime);
        r("shakeTimeDefault", shakeTimeDefault);
        r("shakeTarget", shakeTarget);
        r("isShaking", isShaking);
    }
    static std::vector<MessageEntry> messages() {
        return {message<&HOGShakeTarget::StartShake>(startShakeMessage)};
    }

    void start() override;
    void update() override;

    /// Starts a shake of full strength and length (restarts one that runs).
    void StartShake();
};

} // namespace reef
