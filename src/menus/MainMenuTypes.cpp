/*
 * Adds the popup manager, level image handler and coin balance types to the registry passed by
 * registerMenusTypes.
 */
#include "menus/MainMenuTypes.hpp"

#include "menus/CoinBalance.hpp"
#include "menus/LevelImageHandler.hpp"
#include "menus/MainMenuPopupManagerScript.hpp"

namespace reef {

void registerMainMenuTypes(TypeRegistry& registry) {
    registry.add<MainMenuPopupManagerScript>();
    registry.add<LevelImageHandler>();
    registry.add<CoinBalance>();
}

} // namespace reef
