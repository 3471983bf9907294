#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the main menu popups and level picker behaviour types.
void registerMainMenuTypes(TypeRegistry& registry);

} // namespace reef
