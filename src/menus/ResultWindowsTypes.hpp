#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the result windows, menu manager and carousel behaviour types.
void registerResultWindowsTypes(TypeRegistry& registry);

} // namespace reef
