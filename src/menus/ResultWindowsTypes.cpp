#include "menus/ResultWindowsTypes.hpp"

namespace reef {

void registerResultWindowsTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
