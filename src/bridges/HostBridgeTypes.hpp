#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the native host bridge behaviour types.
void registerHostBridgeTypes(TypeRegistry& registry);

} // namespace reef
