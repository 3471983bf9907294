/*
 * Checks a sound's JSON description and renders it into samples. toneFromJson() parses text and
 * passes the object to readTone(), which writes the fields it finds over the caller's Tone;
 * synthesise() then turns a Tone into one buffer, giving each note an equal share of it. Nothing
 * is kept between calls, so the same tone and rate give the same samples, noise included.
 */
#include "Tone.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace reef {

using nlohmann::json;

namespace {

const float twoPi = 6.2831853f;

} // namespace

bool readTone(const json& j, Tone& t, std::string& error) {
    // An absent key counts as success and leaves the field alone; both bounds are allowed values.
    auto number = [&](const char* key, float& into, float lo, float hi) {
        if (!j.contains(key))
            return true;
        if (!j[key].is_number() || j[key].get<float>() < lo || j[key].get<float>() > hi) {
            error = std::string(key) + ": expected a number from " + std::to_string(lo) + " to " +
                    std::to_string(hi);
            return false;
        }
        into = j[key].get<float>();
        return true;
    };
    // The chain stops at the first bad field, so `error` names that one; fields before it are
    // already stored.
    if (!number("length", t.length, 0, 600) || !number("frequency", t.frequency, 0, 20000) ||
        !number("endFrequency", t.endFrequency, -1, 20000) || !number("attack", t.attack, 0, 60) ||
        !number("release", t.release, 0, 60) || !number("gain", t.gain, 0, 1) ||
        !number("vibrato", t.vibrato, 0, 2000))
        return false;
    if (j.contains("waveform")) {
        static const std::set<std::string> known{"sine", "triangle", "square", "saw", "noise"};
        if (!j["waveform"].is_string() || !known.count(j["waveform"].get<std::string>())) {
            error = "waveform: expected sine, triangle, square, saw or noise";
            return false;
        }
        t.waveform = j["waveform"].get<std::string>();
    }
    if (j.contains("notes")) {
        if (!j["notes"].is_array()) {
            error = "notes: expected an array of frequencies";
            return false;
        }
        for (const json& n : j["notes"]) {
            if (!n.is_number() || n.get<float>() < 0 || n.get<float>() > 20000) {
                error = "notes: expected frequencies from 0 to 20000";
                return false;
            }
            t.notes.push_back(n.get<float>());
        }
    }
    return true;
}

bool toneFromJson(const std::string& text, Tone& out, std::string& error) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "a sound is a JSON object";
        return false;
    }
    return readTone(j, out, error);
}

std::vector<float> synthesise(const Tone& tone, int rate) {
    // 0.2 s at 44100 gives 8820 samples; a negative length gives none.
    std::size_t total = static_cast<std::size_t>(std::max(0.0f, tone.length) * static_cast<float>(rate));
    std::vector<float> out(total, 0.0f);
    std::vector<float> notes = tone.notes;
    if (notes.empty())
        notes.push_back(tone.frequency);
    // Whole samples per note: 8820 over 8 notes is 1102 each, and the 4 left over stay silent.
    // With more notes than samples this is 0 and the loop never runs.
    std::size_t per = notes.empty() ? total : total / notes.size();
    std::uint32_t noise = 22222;
    for (std::size_t n = 0; n < notes.size() && per > 0; ++n) {
        float f0 = notes[n];
        // Only a tone without a note list glides.
        float f1 = tone.notes.empty() && tone.endFrequency >= 0 ? tone.endFrequency : f0;
        if (f0 <= 0)
            continue; // a rest
        double phase = 0;
        float len = static_cast<float>(per) / static_cast<float>(rate);
        for (std::size_t i = 0; i < per; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(rate);
            float k = t / len;
            float f = f0 + (f1 - f0) * k + (tone.vibrato > 0 ? tone.vibrato * std::sin(twoPi * 5 * t) : 0);
            // Phase counts cycles and is added up sample by sample, so a changing pitch bends
            // without jumps. Wrapping to 0..1 keeps it precise.
            phase += static_cast<double>(f) / rate;
            phase -= std::floor(phase);
            float p = static_cast<float>(phase);
            float v;
            if (tone.waveform == "square")
                v = p < 0.5f ? 0.6f : -0.6f;
            else if (tone.waveform == "saw")
                v = (2 * p - 1) * 0.6f;
            else if (tone.waveform == "triangle")
                v = 1 - 4 * std::fabs(p - 0.5f);
            else if (tone.waveform == "noise") {
                // Unsigned overflow wraps by design; the top 24 bits are scaled to -1 up to just
                // under 1.
                noise = noise * 1664525u + 1013904223u;
                v = static_cast<float>(noise >> 8) / 8388608.0f - 1;
            } else
                v = std::sin(twoPi * p);
            // Short ramps at both ends of each note keep it from clicking.
            float env = 1;
            if (tone.attack > 0 && t < tone.attack)
                env = t / tone.attack;
            float left = len - t;
            // When a short note's ramps overlap, the lower one wins.
            if (tone.release > 0 && left < tone.release)
                env = std::min(env, left / tone.release);
            out[n * per + i] = v * env * tone.gain;
        }
    }
    return out;
}

} // namespace reef
