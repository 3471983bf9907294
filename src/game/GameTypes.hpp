#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers every component type: the engine's and the game's.
void registerGameTypes(TypeRegistry& registry);

} // namespace reef
