#include "menus/MenusTypes.hpp"

namespace reef {

void registerMenusTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
