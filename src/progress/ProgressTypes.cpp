#include "progress/ProgressTypes.hpp"

namespace reef {

void registerProgressTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
