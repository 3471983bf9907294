#pragma once
#include "SoundBank.hpp"

#include "platform/AudioSource.hpp"
#include "platform/Engine.hpp"

#include <map>
#include <string>
#include <vector>

namespace reef::web {

/// The game's sounds through WebAudio: each sound's samples become one AudioBuffer, and each start of a
/// sound plays it on a buffer source of its own with the source's volume. The audio context starts
/// suspended until the player's first touch (the browser's rule); sounds asked for before that are skipped.
class WebSound {
public:
    /// Plays the samples that `bank` makes.
    explicit WebSound(SoundBank& bank);
    /// Starts and stops voices for the engine's audio events.
    void handle(const std::vector<AudioEvent>& events);
    /// Follows the sources: one that is gone, stopped or switched off falls silent; mute and volume apply.
    void follow(Engine& engine);
    /// Stops every voice (a new boot of the game).
    void stopAll();

private:
    struct Voice {
        int id;
        const AudioSource* source;
        float volume;
        bool oneShot;
    };
    int bufferFor(const AudioClip& clip);
    void start(const AudioSource* source, const AudioClip& clip, float volume, bool loop, bool oneShot);
    void stop(const Voice& v);

    SoundBank& bank;
    std::map<std::string, int> buffers;
    std::vector<Voice> voices;
    int nextVoice = 1;
};

} // namespace reef::web
