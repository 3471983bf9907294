#include "bridges/BridgesTypes.hpp"

namespace reef {

void registerBridgesTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
