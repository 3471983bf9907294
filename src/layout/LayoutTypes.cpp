#include "layout/LayoutTypes.hpp"

namespace reef {

void registerLayoutTypes(TypeRegistry& registry) { (void)registry; }

} // namespace reef
