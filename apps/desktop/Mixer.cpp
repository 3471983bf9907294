#include "Mixer.hpp"

#include "platform/Messages.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace reef::desktop {

using nlohmann::json;

namespace {

const float twoPi = 6.2831853f;

bool readTone(const json& j, Tone& t, std::string& error) {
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

} // namespace

bool toneFromJson(const std::string& text, Tone& out, std::string& error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "a sound is a JSON object";
        return false;
    }
    return readTone(j, out, error);
}

std::vector<float> synthesise(const Tone& tone, int rate) {
    std::size_t total = static_cast<std::size_t>(std::max(0.0f, tone.length) * static_cast<float>(rate));
    std::vector<float> out(total, 0.0f);
    std::vector<float> notes = tone.notes;
    if (notes.empty())
        notes.push_back(tone.frequency);
    std::size_t per = notes.empty() ? total : total / notes.size();
    std::uint32_t noise = 22222;
    for (std::size_t n = 0; n < notes.size() && per > 0; ++n) {
        float f0 = notes[n];
        float f1 = tone.notes.empty() && tone.endFrequency >= 0 ? tone.endFrequency : f0;
        if (f0 <= 0)
            continue; // a rest
        double phase = 0;
        float len = static_cast<float>(per) / static_cast<float>(rate);
        for (std::size_t i = 0; i < per; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(rate);
            float k = t / len;
            float f = f0 + (f1 - f0) * k + (tone.vibrato > 0 ? tone.vibrato * std::sin(twoPi * 5 * t) : 0);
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
                noise = noise * 1664525u + 1013904223u;
                v = static_cast<float>(noise >> 8) / 8388608.0f - 1;
            } else
                v = std::sin(twoPi * p);
            // Short ramps at both ends of each note keep it from clicking.
            float env = 1;
            if (tone.attack > 0 && t < tone.attack)
                env = t / tone.attack;
            float left = len - t;
            if (tone.release > 0 && left < tone.release)
                env = std::min(env, left / tone.release);
            out[n * per + i] = v * env * tone.gain;
        }
    }
    return out;
}

bool Mixer::load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    json doc = json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = file + ": not valid JSON";
        return false;
    }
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
        tones[s["name"].get<std::string>()] = t;
    }
    return true;
}

Tone Mixer::toneFor(const AudioClip& clip) const {
    auto it = tones.find(clip.name);
    Tone t = it != tones.end() ? it->second : Tone{};
    t.length = clip.length;
    return t;
}

const std::vector<float>& Mixer::samplesFor(AudioRef clip) {
    auto it = cache.find(clip->name);
    if (it != cache.end())
        return it->second;
    return cache[clip->name] = synthesise(toneFor(*clip), rate);
}

void Mixer::handle(const std::vector<AudioEvent>& events) {
    for (const AudioEvent& e : events) {
        if (e.kind == AudioEvent::Kind::OneShot) {
            if (e.clip)
                voices.push_back({e.source, &samplesFor(e.clip), 0, e.volume, false, true});
            continue;
        }
        // A source plays one clip at a time: play replaces it, stop ends it; its one-shots go on.
        voices.erase(std::remove_if(voices.begin(), voices.end(),
                                    [&](const Voice& v) { return !v.oneShot && v.source == e.source; }),
                     voices.end());
        if (e.kind == AudioEvent::Kind::Play && e.clip)
            voices.push_back({e.source, &samplesFor(e.clip), 0, e.volume, e.loop, false});
    }
}

void Mixer::follow(Engine& engine) {
    std::set<const AudioSource*> live;
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        if (o.activeInHierarchy())
            for (const auto& c : o.components())
                if (auto* s = dynamic_cast<const AudioSource*>(c.get()); s && s->enabled())
                    live.insert(s);
        for (const SceneObject* k : o.children())
            walk(*k);
    };
    for (const SceneObject* r : engine.roots())
        walk(*r);
    for (auto it = voices.begin(); it != voices.end();) {
        const AudioSource* s = live.count(it->source) ? it->source : nullptr;
        if (!it->oneShot && (!s || !s->playing)) {
            it = voices.erase(it);
            continue;
        }
        if (s && !it->oneShot)
            it->volume = s->mute ? 0 : s->volume;
        else if (s && s->mute)
            it->volume = 0;
        ++it;
    }
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    for (auto it = voices.begin(); it != voices.end();) {
        const std::vector<float>& s = *it->samples;
        bool done = s.empty();
        for (int i = 0; i < frames && !done; ++i) {
            if (it->pos >= s.size()) {
                if (!it->loop) {
                    done = true;
                    break;
                }
                it->pos = 0;
            }
            out[i] += s[it->pos++] * it->volume;
        }
        if (done || (!it->loop && it->pos >= s.size()))
            it = voices.erase(it);
        else
            ++it;
    }
    for (int i = 0; i < frames; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

bool Mixer::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device)
        return false;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void Mixer::pump() {
    if (!device)
        return;
    // About 70 ms ahead: enough to ride out a slow frame, short enough that a click sounds at once.
    const Uint32 target = rate * 7 / 100;
    Uint32 queued = SDL_GetQueuedAudioSize(device) / sizeof(float);
    if (queued >= target)
        return;
    int frames = static_cast<int>(target - queued);
    buffer.resize(static_cast<std::size_t>(frames));
    mix(buffer.data(), frames);
    SDL_QueueAudio(device, buffer.data(), static_cast<Uint32>(buffer.size() * sizeof(float)));
}

Mixer::~Mixer() {
    if (device)
        SDL_CloseAudioDevice(device);
}

} // namespace reef::desktop
