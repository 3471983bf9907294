/*
 * Adds the level-loading button to the registry, apart from the level objects.
 */
#include "objects/LoadButtonTypes.hpp"

#include "objects/HOGbuttonLoadLevel.hpp"

namespace reef {

void registerLoadButtonTypes(TypeRegistry& registry) { registry.add<HOGbuttonLoadLevel>(); }

} // namespace reef
