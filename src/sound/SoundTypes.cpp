#include "sound/SoundTypes.hpp"

namespace reef {

void registerSoundTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
