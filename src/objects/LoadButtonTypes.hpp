#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the level-loading button behaviour types.
void registerLoadButtonTypes(TypeRegistry& registry);

} // namespace reef
