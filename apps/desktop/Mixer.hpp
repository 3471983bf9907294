#pragma once
// The game's sounds through SDL audio: the shared bank's samples mixed by the sources' volume as the
// engine starts and stops them.
#include "SoundBank.hpp"

#include "platform/AudioSource.hpp"
#include "platform/Engine.hpp"

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

namespace reef::desktop {

class Mixer {
public:
    static constexpr int rate = 44100;

    /// Reads the tones of `file` (data/sounds.json); false with `error` set when it is not valid.
    bool load(const std::string& file, std::string& error) { return bank.load(file, error); }
    /// The tone for a sound name (defaults, with the clip's length, when the file does not describe it).
    Tone toneFor(const AudioClip& clip) const { return bank.toneFor(clip); }

    /// Starts and stops voices for the engine's audio events.
    void handle(const std::vector<AudioEvent>& events);
    /// Follows the sources: a source that is gone, stopped or deactivated falls silent; mute and volume
    /// changes apply at once.
    void follow(Engine& engine);
    /// Mixes the next `frames` samples into `out` (mono).
    void mix(float* out, int frames);
    /// Voices sounding now.
    std::size_t voiceCount() const { return voices.size(); }

    /// Opens the sound device (false when there is none: the game goes on silently).
    bool openDevice();
    /// Keeps the device's queue a few frames ahead.
    void pump();
    ~Mixer();

private:
    struct Voice {
        const AudioSource* source;
        const std::vector<float>* samples;
        std::size_t pos = 0;
        float volume = 1;
        bool loop = false;
        bool oneShot = false;
    };
    SoundBank bank{rate};
    std::vector<Voice> voices;
    SDL_AudioDeviceID device = 0;
    std::vector<float> buffer;
};

} // namespace reef::desktop
