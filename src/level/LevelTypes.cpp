#include "level/LevelTypes.hpp"

#include "level/HOGGameController.hpp"
#include "level/LevelBackKey.hpp"

namespace reef {

void registerLevelTypes(TypeRegistry& registry) {
    registry.add<HOGGameController>();
    registry.add<LevelBackKey>();
}

} // namespace reef
