/*
 * Passes one registry to the result-window registration first, then to the main-menu one.
 */
#include "menus/MenusTypes.hpp"

#include "menus/ResultWindowsTypes.hpp"
#include "menus/MainMenuTypes.hpp"

namespace reef {

void registerMenusTypes(TypeRegistry& registry) {
    registerResultWindowsTypes(registry);
    registerMainMenuTypes(registry);
}

} // namespace reef
