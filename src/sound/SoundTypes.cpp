/*
 * Adds the two sound behaviours to the type registry that the caller passes in.
 */
#include "sound/SoundTypes.hpp"

#include "sound/SoundManager.hpp"
#include "sound/SoundManagerScript.hpp"

namespace reef {

void registerSoundTypes(TypeRegistry& registry) {
    registry.add<SoundManagerScript>();
    registry.add<SoundManager>();
}

} // namespace reef
