#include "level/LevelTypes.hpp"

#include "level/HOGGameController.hpp"

namespace reef {

void registerLevelTypes(TypeRegistry& registry) {
    registry.add<HOGGameController>();
}

} // namespace reef
