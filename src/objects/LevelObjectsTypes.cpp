#include "objects/LevelObjectsTypes.hpp"

namespace reef {

void registerLevelObjectsTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
