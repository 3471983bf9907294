#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the behaviour types of src/menus.
void registerMenusTypes(TypeRegistry& registry);

} // namespace reef
