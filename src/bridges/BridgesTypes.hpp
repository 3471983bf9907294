#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the behaviour types of src/bridges.
void registerBridgesTypes(TypeRegistry& registry);

} // namespace reef
