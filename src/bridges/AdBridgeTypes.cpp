#include "bridges/AdBridgeTypes.hpp"

namespace reef {

void registerAdBridgeTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
