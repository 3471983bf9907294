#pragma once
// The game's sounds, synthesised: each entry of data/sounds.json describes a short tone (or a run of
// notes), made into samples once, then mixed by the sources' volume as the engine starts and stops them.
#include "platform/AudioSource.hpp"
#include "platform/Engine.hpp"

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

namespace reef::desktop {

/// How one sound is made. Every field has a default, so an entry with only a name and a length plays.
struct Tone {
    float length = 0.2f;           ///< Seconds.
    float frequency = 440;         ///< Hz at the start.
    float endFrequency = -1;       ///< Hz at the end (a glide); below 0: the start frequency.
    std::string waveform = "sine"; ///< "sine", "triangle", "square", "saw" or "noise".
    float attack = 0.005f;         ///< Seconds to full loudness, per note.
    float release = 0.05f;         ///< Seconds of fade at the end of each note.
    float gain = 0.4f;             ///< 0 to 1.
    float vibrato = 0;             ///< Depth in Hz of a 5 Hz wobble.
    std::vector<float> notes;      ///< Hz of notes played one after another over the length (0: a rest).
};

/// Reads the tone of one sounds.json entry; `error` names the bad field.
bool toneFromJson(const std::string& json, Tone& out, std::string& error);

/// The samples of a tone at `rate` samples a second, mono, -1 to 1.
std::vector<float> synthesise(const Tone& tone, int rate);

class Mixer {
public:
    static constexpr int rate = 44100;

    /// Reads the tones of `file` (data/sounds.json); false with `error` set when it is not valid.
    bool load(const std::string& file, std::string& error);
    /// The tone for a sound name (defaults, with the clip's length, when the file does not describe it).
    Tone toneFor(const AudioClip& clip) const;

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
    const std::vector<float>& samplesFor(AudioRef clip);

    std::map<std::string, Tone> tones;
    std::map<std::string, std::vector<float>> cache;
    std::vector<Voice> voices;
    SDL_AudioDeviceID device = 0;
    std::vector<float> buffer;
};

} // namespace reef::desktop
