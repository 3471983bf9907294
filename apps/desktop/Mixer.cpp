/*
 * Keeps a list of voices, each a read position in one clip's samples, and sums them into mono
 * output. handle() adds and ends voices from events, follow() matches them to the state of their
 * sources, and pump() has mix() make just what the device queue lacks. The device is opened
 * without a callback, so mixing runs on the thread that calls pump().
 */
#include "Mixer.hpp"

#include "LiveSources.hpp"

#include "platform/Messages.hpp"

#include <algorithm>
#include <set>

namespace reef::desktop {

void Mixer::handle(const std::vector<AudioEvent>& events) {
    for (const AudioEvent& e : events) {
        if (e.kind == AudioEvent::Kind::OneShot) {
            // The voice points at the bank's samples, so they must stay in place while it sounds.
            if (e.clip)
                voices.push_back({e.source, &bank.samples(*e.clip), 0, e.volume, false, true});
            continue;
        }
        // A source plays one clip at a time: play replaces it, stop ends it; its one-shots go on.
        voices.erase(std::remove_if(voices.begin(), voices.end(),
                                    [&](const Voice& v) { return !v.oneShot && v.source == e.source; }),
                     voices.end());
        if (e.kind == AudioEvent::Kind::Play && e.clip)
            voices.push_back({e.source, &bank.samples(*e.clip), 0, e.volume, e.loop, false});
    }
}

void Mixer::follow(Engine& engine) {
    std::set<const AudioSource*> live = liveAudioSources(engine);
    for (auto it = voices.begin(); it != voices.end();) {
        // The stored pointer may outlive its source, so it is looked up among the live ones before
        // it is read.
        const AudioSource* s = live.count(it->source) ? it->source : nullptr;
        if (!it->oneShot && (!s || !s->playing)) {
            it = voices.erase(it);
            continue;
        }
        // A one-shot keeps its starting volume, and a mute silences it for the rest of its run.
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
        // An empty clip ends here; looping it would read past its end.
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
        // A clip that ends exactly with this block is dropped now.
        if (done || (!it->loop && it->pos >= s.size()))
            it = voices.erase(it);
        else
            ++it;
    }
    // Clamped after summing: two voices at 0.7 make 1.4, sent as 1.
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
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void Mixer::pump() {
    if (!device)
        return;
    // About 70 ms ahead: enough to ride out a slow frame, short enough that a click sounds at once.
    const Uint32 target = rate * 7 / 100;
    // The target is 3087 samples; with 2000 queued, 1087 are mixed.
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
