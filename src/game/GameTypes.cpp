#include "game/GameTypes.hpp"

namespace reef {

// Each game folder's registration is made from the list of behaviours in its CMakeLists.txt.
void registerProgressTypes(TypeRegistry& registry);
void registerSoundTypes(TypeRegistry& registry);
void registerBridgesTypes(TypeRegistry& registry);
void registerMenusTypes(TypeRegistry& registry);
void registerObjectsTypes(TypeRegistry& registry);
void registerLevelTypes(TypeRegistry& registry);
void registerLayoutTypes(TypeRegistry& registry);

void registerGameTypes(TypeRegistry& registry) {
    registerPlatformTypes(registry);
    registerProgressTypes(registry);
    registerSoundTypes(registry);
    registerBridgesTypes(registry);
    registerMenusTypes(registry);
    registerObjectsTypes(registry);
    registerLevelTypes(registry);
    registerLayoutTypes(registry);
}

} // namespace reef
