/*
 * Passes one registry through both bridge registrations, host types first, then ad types.
 */
#include "bridges/BridgesTypes.hpp"

#include "bridges/HostBridgeTypes.hpp"
#include "bridges/AdBridgeTypes.hpp"

namespace reef {

void registerBridgesTypes(TypeRegistry& registry) {
    registerHostBridgeTypes(registry);
    registerAdBridgeTypes(registry);
}

} // namespace reef
