/*
 * Joins this folder's two registration functions, so that one call adds all their types.
 */
#include "objects/ObjectsTypes.hpp"

#include "objects/LevelObjectsTypes.hpp"
#include "objects/LoadButtonTypes.hpp"

namespace reef {

void registerObjectsTypes(TypeRegistry& registry) {
    registerLevelObjectsTypes(registry);
    registerLoadButtonTypes(registry);
}

} // namespace reef
