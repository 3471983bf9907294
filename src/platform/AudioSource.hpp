#pragma once
#include "platform/Assets.hpp"
#include "platform/Component.hpp"
#include "platform/Reflector.hpp"

#include <string_view>

namespace reef {

/// A sound source: a clip, a volume, play, play once over, stop, is-playing.
class AudioSource final : public Reflected<AudioSource> {
public:
    static constexpr std::string_view typeName = "AudioSource";
    AudioRef clip = nullptr;
    float volume = 1; ///< 0 to 1.
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    bool playing = false;
    double startTime = 0;

    void reflect(Reflector& r) override {
        r("clip", clip);
        r("volume", volume);
        r("loop", loop);
        r("mute", mute);
        r("playOnAwake", playOnAwake);
        r("playing", playing);
    }
    void awake() override {
        if (playOnAwake)
            play();
    }
    /// Plays the clip from its start.
    void play();
    /// Plays `one` once over whatever plays, at `volumeScale` times the volume; is-playing is unchanged.
    void playOneShot(AudioRef one, float volumeScale = 1);
    /// Stops the clip.
    void stop();
    /// True from play until the clip's length has run out (always while looping), until stop.
    bool isPlaying() const;
};

/// One thing the front end's mixer should do: start or stop a sound.
struct AudioEvent {
    enum class Kind { Play, OneShot, Stop } kind;
    const AudioSource* source;
    AudioRef clip;
    float volume;
    bool loop;
};

} // namespace reef
