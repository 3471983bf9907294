/*
 * Reads tone descriptions by sound name and turns them into samples on demand. load replaces the
 * descriptions, toneFor combines one with the clip's length, and samples synthesises the result
 * once and keeps it under the clip's name.
 */
#include "SoundBank.hpp"

#include "platform/SceneLoader.hpp"

#include <nlohmann/json.hpp>

namespace reef {

using nlohmann::json;

bool SoundBank::load(const std::string& file, std::string& error) {
    json doc;
    try {
        doc = SceneLoader::readJson(file);
    } catch (const SceneError& e) {
        error = e.what();
        return false;
    }
    if (!doc.is_object()) {
        error = file + ": not valid JSON";
        return false;
    }
    // Filled apart from tones, so a bad entry part way through leaves the bank's earlier tones
    // untouched.
    std::map<std::string, Tone> read;
    for (const json& s : doc.value("sounds", json::array())) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            error = file + ": a sound needs a \"name\"";
            return false;
        }
        Tone t;
        std::string why;
        if (!readTone(s, t, why)) {
            error = file + ": " + s["name"].get<std::string>() + "." + why;
            return false;
        }
        read[s["name"].get<std::string>()] = t;
    }
    // Samples already made stay: voices that play them hold on to them.
    tones = std::move(read);
    return true;
}

Tone SoundBank::toneFor(const AudioClip& clip) const {
    auto it = tones.find(clip.name);
    Tone t = it != tones.end() ? it->second : Tone{};
    // The clip's length wins over any length read from the file.
    t.length = clip.length;
    return t;
}

const std::vector<float>& SoundBank::samples(const AudioClip& clip) {
    auto it = made.find(clip.name);
    if (it != made.end())
        return it->second;
    // The name alone is the key, so a later clip of the same name gets these samples whatever its
    // length. Adding to a map does not move its other entries, so references handed out earlier
    // stay valid.
    return made[clip.name] = synthesise(toneFor(clip), sampleRate);
}

} // namespace reef
