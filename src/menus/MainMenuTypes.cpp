#include "menus/MainMenuTypes.hpp"

#include "menus/LevelImageHandler.hpp"
#include "menus/MainMenuPopupManagerScript.hpp"

namespace reef {

void registerMainMenuTypes(TypeRegistry& registry) {
    registry.add<MainMenuPopupManagerScript>();
    registry.add<LevelImageHandler>();
}

} // namespace reef
