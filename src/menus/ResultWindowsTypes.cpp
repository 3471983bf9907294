/*
 * Adds the result window, panel, shop and world carousel types to the registry it is given.
 * registerMenusTypes calls it before registerMainMenuTypes, and a new behaviour of this group
 * needs both its header and an add line here.
 */
#include "menus/ResultWindowsTypes.hpp"

#include "menus/Menu.hpp"
#include "menus/MenuManager.hpp"
#include "menus/NextWorldScript.hpp"
#include "menus/NumberAnim.hpp"
#include "menus/ShopScript.hpp"
#include "menus/TryAgainScript.hpp"
#include "menus/WinPanelScript.hpp"
#include "menus/WorldChange.hpp"
#include "menus/WorldsSwipeScript.hpp"

namespace reef {

void registerResultWindowsTypes(TypeRegistry& registry) {
    registry.add<WinPanelScript>();
    registry.add<NumberAnim>();
    registry.add<NextWorldScript>();
    registry.add<TryAgainScript>();
    registry.add<Menu>();
    registry.add<MenuManager>();
    registry.add<ShopScript>();
    registry.add<WorldChange>();
    registry.add<WorldsSwipeScript>();
}

} // namespace reef
