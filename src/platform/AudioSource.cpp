/*
 * Turns play and stop calls into events pushed to the engine; whether a clip still sounds is
 * worked out from the clock.
 */
#include "platform/AudioSource.hpp"

#include "platform/Engine.hpp"

namespace reef {

void AudioSource::play() {
    playing = clip != nullptr;
    startTime = engine().time().time;
    if (clip)
        engine().pushAudioEvent({AudioEvent::Kind::Play, this, clip, mute ? 0.0f : volume, loop});
}

void AudioSource::playOneShot(AudioRef one, float volumeScale) {
    if (one)
        engine().pushAudioEvent(
            {AudioEvent::Kind::OneShot, this, one, mute ? 0.0f : volume * volumeScale, false});
}

void AudioSource::stop() {
    if (playing)
        engine().pushAudioEvent({AudioEvent::Kind::Stop, this, clip, 0, false});
    playing = false;
}

bool AudioSource::isPlaying() const {
    if (!playing || !clip)
        return false;
    if (loop)
        return true;
    // Nothing here clears `playing` when a clip runs out; one of 2 s started at 3 reads false from
    // 5.
    return engine().time().time < startTime + clip->length;
}

} // namespace reef
