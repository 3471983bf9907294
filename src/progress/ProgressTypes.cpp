/*
 * Adds both progress behaviours to the registry the caller passes in, GeneralSettings first.
 */
#include "progress/ProgressTypes.hpp"

#include "progress/GeneralSettings.hpp"
#include "progress/GlobalVariables.hpp"

namespace reef {

void registerProgressTypes(TypeRegistry& registry) {
    registry.add<GeneralSettings>();
    registry.add<GlobalVariables>();
}

} // namespace reef
