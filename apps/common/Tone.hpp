#pragma once
// How one of the game's sounds is made: a short synthesised tone (or a run of notes) that data/sounds.json
// describes. Every front end makes the same samples from it.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace reef {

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

/// Reads the fields of one sounds.json entry into `out` (fields it lacks keep their values); `error` names
/// the bad field.
bool readTone(const nlohmann::json& entry, Tone& out, std::string& error);
/// Reads the tone of one sounds.json entry given as text; `error` names the bad field.
bool toneFromJson(const std::string& json, Tone& out, std::string& error);

/// The samples of a tone at `rate` samples a second, mono, -1 to 1.
std::vector<float> synthesise(const Tone& tone, int rate);

} // namespace reef
