#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the level scene object behaviour types.
void registerLevelObjectsTypes(TypeRegistry& registry);

} // namespace reef
