#include "game/GameTypes.hpp"

#include "bridges/BridgesTypes.hpp"
#include "layout/LayoutTypes.hpp"
#include "level/LevelTypes.hpp"
#include "menus/MenusTypes.hpp"
#include "objects/ObjectsTypes.hpp"
#include "progress/ProgressTypes.hpp"
#include "sound/SoundTypes.hpp"

namespace reef {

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
