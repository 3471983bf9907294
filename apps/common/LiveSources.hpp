#pragma once
// The sound sources that may sound now, for the back ends that play the game's sounds: a voice whose
// source is not among them falls silent.
#include "platform/AudioSource.hpp"
#include "platform/Engine.hpp"

#include <set>

namespace reef {

/// Every enabled audio source on an object active in the hierarchy, survivors included.
std::set<const AudioSource*> liveAudioSources(const Engine& engine);

} // namespace reef
