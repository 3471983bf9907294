#include "objects/ObjectsTypes.hpp"

namespace reef {

void registerObjectsTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
