#pragma once
#include "platform/TypeRegistry.hpp"

namespace reef {

/// Registers the behaviour types of src/progress.
void registerProgressTypes(TypeRegistry& registry);

} // namespace reef
