#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the behaviour types of src/level.
void registerLevelTypes(TypeRegistry& registry);

} // namespace reef
