/*
 * Adds the layout behaviour type to the registry passed in.
 */
#include "layout/LayoutTypes.hpp"

#include "layout/HOGAspectRatios.hpp"

namespace reef {

void registerLayoutTypes(TypeRegistry& registry) {
    registry.add<HOGAspectRatios>();
}

} // namespace reef
