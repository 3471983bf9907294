#include "menus/MainMenuTypes.hpp"

namespace reef {

void registerMainMenuTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
