#include "level/LevelTypes.hpp"

namespace reef {

void registerLevelTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
