/*
 * Plays the engine's audio events as WebAudio voices. handle() starts and ends voices as events
 * arrive, and follow() then matches the voices still listed here to the state of their sources.
 * The list here and Module.reefVoices share the voice number as key; the JavaScript side drops its
 * entry when a sound ends, and follow() learns of it by asking. Samples go over once per clip
 * name, and later starts reuse that buffer.
 */
#include "WebSound.hpp"

#include "LiveSources.hpp"

#include <emscripten.h>

#include <algorithm>
#include <set>

// The bodies are JavaScript: the formatter would split its operators.
// clang-format off
namespace {

// The context and the page's counters live on Module, where the page and its tests can see them.
EM_JS(void, reef_audio_buffer, (int id, const float* samples, int count, int rate), {
    var ctx = Module.reefAudio();
    if (!ctx)
        return;
    var buffer = ctx.createBuffer(1, Math.max(1, count), rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    Module.reefBuffers[id] = buffer;
});

EM_JS(int, reef_audio_running, (), {
    var ctx = Module.reefAudio();
    return ctx && ctx.state == "running" ? 1 : 0;
});

EM_JS(void, reef_audio_start, (int voice, int id, float volume, int loop), {
    var ctx = Module.reefAudio();
    var buffer = Module.reefBuffers[id];
    if (!ctx || !buffer)
        return;
    var src = ctx.createBufferSource();
    var gain = ctx.createGain();
    src.buffer = buffer;
    src.loop = loop != 0;
    gain.gain.value = volume;
    src.connect(gain);
    gain.connect(ctx.destination);
    src.onended = function() {
        // A sound that runs out by itself removes its entry here, which is how reef_audio_playing
        // comes to answer 0.
        delete Module.reefVoices[voice];
    };
    Module.reefVoices[voice] = {src : src, gain : gain};
    src.start();
    Module.reefSoundsStarted = (Module.reefSoundsStarted || 0) + 1;
});

EM_JS(void, reef_audio_volume, (int voice, float volume), {
    var v = Module.reefVoices[voice];
    if (v)
        v.gain.gain.value = volume;
});

EM_JS(void, reef_audio_stop, (int voice), {
    var v = Module.reefVoices[voice];
    if (!v)
        return;
    try {
        v.src.stop();
    } catch (e) {
    }
    delete Module.reefVoices[voice];
});

EM_JS(int, reef_audio_playing, (int voice), { return Module.reefVoices[voice] ? 1 : 0; });

} // namespace
// clang-format on

namespace reef::web {

WebSound::WebSound(SoundBank& b) : bank(b) {}

int WebSound::bufferFor(const AudioClip& clip) {
    auto it = buffers.find(clip.name);
    if (it != buffers.end())
        return it->second;
    // Nothing is erased from the map, so size plus one is a fresh id: with two clips stored, the
    // third gets 3.
    int id = static_cast<int>(buffers.size()) + 1;
    const std::vector<float>& samples = bank.samples(clip);
    // Without a context this call stores nothing, yet the id is remembered below; start()
    // therefore checks the context first.
    reef_audio_buffer(id, samples.data(), static_cast<int>(samples.size()), bank.rate());
    buffers[clip.name] = id;
    return id;
}

void WebSound::start(const AudioSource* source, const AudioClip& clip, float volume, bool loop,
                     bool oneShot) {
    // Before the first touch the context is suspended: a sound started then would play late, all at once.
    if (!reef_audio_running())
        return;
    int id = bufferFor(clip);
    // Numbers are not reused, even after stopAll(), so a late onended from a stopped voice cannot
    // delete a newer one.
    int voice = nextVoice++;
    reef_audio_start(voice, id, volume, loop ? 1 : 0);
    voices.push_back({voice, source, volume, oneShot});
}

// Silences the voice but leaves it in `voices`: callers loop over that list and erase afterwards.
void WebSound::stop(const Voice& v) {
    reef_audio_stop(v.id);
}

void WebSound::handle(const std::vector<AudioEvent>& events) {
    for (const AudioEvent& e : events) {
        if (e.kind == AudioEvent::Kind::OneShot) {
            if (e.clip)
                start(e.source, *e.clip, e.volume, false, true);
            continue;
        }
        // A source plays one clip at a time: play replaces it, stop ends it; its one-shots go on.
        auto own = [&](const Voice& v) { return !v.oneShot && v.source == e.source; };
        for (const Voice& v : voices)
            if (own(v))
                stop(v);
        voices.erase(std::remove_if(voices.begin(), voices.end(), own), voices.end());
        if (e.kind == AudioEvent::Kind::Play && e.clip)
            start(e.source, *e.clip, e.volume, e.loop, false);
    }
}

void WebSound::follow(Engine& engine) {
    if (voices.empty())
        return;
    std::set<const AudioSource*> live = liveAudioSources(engine);
    for (auto it = voices.begin(); it != voices.end();) {
        // The stored pointer may outlive its source, so it is only compared by address until the
        // live set confirms it.
        const AudioSource* s = live.count(it->source) ? it->source : nullptr;
        // A one-shot whose source is gone plays to its end; other voices end with their source.
        if (!reef_audio_playing(it->id) || (!it->oneShot && (!s || !s->playing))) {
            stop(*it);
            it = voices.erase(it);
            continue;
        }
        float volume = it->volume;
        if (s && !it->oneShot)
            volume = s->mute ? 0 : s->volume;
        else if (s && s->mute)
            volume = 0;
        // Calls into JavaScript only on a change: a source at 0.8 that is muted sends 0 once, not
        // every frame.
        if (volume != it->volume) {
            it->volume = volume;
            reef_audio_volume(it->id, volume);
        }
        ++it;
    }
}

// The uploaded buffers stay, so the next boot reuses them.
void WebSound::stopAll() {
    for (const Voice& v : voices)
        stop(v);
    voices.clear();
}

} // namespace reef::web
