#include "objects/LoadButtonTypes.hpp"

namespace reef {

void registerLoadButtonTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
