#pragma once
// The game's sounds as samples: the tones of data/sounds.json, each synthesised once, the first time it is
// asked for. Back ends (SDL audio, WebAudio) only play what it makes.
#include "Tone.hpp"

#include "platform/Assets.hpp"

#include <map>
#include <string>
#include <vector>

namespace reef {

class SoundBank {
public:
    /// Samples a second of every sound made here.
    explicit SoundBank(int rate = 44100) : sampleRate(rate) {}

    /// Reads the tones of `file` (data/sounds.json), once before any sound is asked for; false with `error`
    /// set when it is not valid.
    bool load(const std::string& file, std::string& error);
    /// The tone for a sound (defaults, with the clip's length, when the file does not describe it).
    Tone toneFor(const AudioClip& clip) const;
    /// The sound's samples, mono, -1 to 1, made once; valid as long as the bank.
    const std::vector<float>& samples(const AudioClip& clip);
    int rate() const { return sampleRate; }

private:
    int sampleRate;
    std::map<std::string, Tone> tones;
    std::map<std::string, std::vector<float>> made;
};

} // namespace reef
