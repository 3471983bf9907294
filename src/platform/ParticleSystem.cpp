/*
 * Playback has no timer: isPlaying compares game time with the stored start, so playing outlives a
 * finished one-shot.
 */
#include "platform/ParticleSystem.hpp"

#include "platform/Engine.hpp"

namespace reef {

void ParticleSystem::play() {
    playing = true;
    startTime = engine().time().time;
}

bool ParticleSystem::isPlaying() const {
    if (!playing)
        return false;
    if (loop)
        return true;
    return engine().time().time < startTime + duration;
}

} // namespace reef
