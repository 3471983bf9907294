#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the behaviour types of src/sound.
void registerSoundTypes(TypeRegistry& registry);

} // namespace reef
