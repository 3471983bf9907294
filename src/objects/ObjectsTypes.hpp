#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the behaviour types of src/objects.
void registerObjectsTypes(TypeRegistry& registry);

} // namespace reef
