#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the ad bridge and input lock behaviour types.
void registerAdBridgeTypes(TypeRegistry& registry);

} // namespace reef
