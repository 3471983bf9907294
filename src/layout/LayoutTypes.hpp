#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the behaviour types of src/layout.
void registerLayoutTypes(TypeRegistry& registry);

} // namespace reef
