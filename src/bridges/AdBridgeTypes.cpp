/*
 * Adds the TavorindCMS and Input behaviours to the registry the caller passes in.
 */
#include "bridges/AdBridgeTypes.hpp"

#include "bridges/Input.hpp"
#include "bridges/TavorindCMS.hpp"

namespace reef {

void registerAdBridgeTypes(TypeRegistry& registry) {
    registry.add<TavorindCMS>();
    registry.add<Input>();
}

} // namespace reef
