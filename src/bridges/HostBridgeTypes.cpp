/*
 * Adds nothing to the registry; the cast only marks the parameter as used.
 */
#include "bridges/HostBridgeTypes.hpp"

namespace reef {

void registerHostBridgeTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
