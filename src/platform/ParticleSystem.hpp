#pragma once
#include "platform/Assets.hpp"
#include "platform/Component.hpp"
#include "platform/Reflector.hpp"

#include <string>
#include <string_view>

namespace reef {

/// A particle effect: front ends draw a few bubbles or sparkles while it plays.
class ParticleSystem final : public Reflected<ParticleSystem> {
public:
    static constexpr std::string_view typeName = "ParticleSystem";
    float duration = 1; ///< Seconds.
    bool loop = false;
    bool playOnAwake = false;
    std::string kind = "sparkles"; ///< "sparkles" or "bubbles".
    Color color{1, 1, 0.6f, 1};
    int count = 8;
    float radius = 0.6f; ///< World units (canvas units under a canvas).
    bool playing = false;
    double startTime = 0;

    void reflect(Reflector& r) override {
        r("duration", duration);
        r("loop", loop);
        r("playOnAwake", playOnAwake);
        r("kind", kind);
        r("color", color);
        r("count", count);
        r("radius", radius);
        r("playing", playing);
    }
    void awake() override {
        if (playOnAwake)
            play();
    }
    void play();
    void stop() { playing = false; }
    /// True from play until the duration has run out (always while looping), until stop.
    bool isPlaying() const;
};

} // namespace reef
