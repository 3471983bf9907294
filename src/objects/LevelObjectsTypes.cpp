/*
 * Adds the level scene's object behaviours to the given registry, one add call per type; the
 * level-loading button has its own registration function in this folder.
 */
#include "objects/LevelObjectsTypes.hpp"

#include "objects/BackButtonScript.hpp"
#include "objects/HOGAnimateColors.hpp"
#include "objects/HOGButtonFunction.hpp"
#include "objects/HOGShakeTarget.hpp"
#include "objects/HOGhiddenObject.hpp"
#include "objects/HOGtoggleSound.hpp"

namespace reef {

void registerLevelObjectsTypes(TypeRegistry& registry) {
    registry.add<HOGhiddenObject>();
    registry.add<HOGShakeTarget>();
    registry.add<HOGAnimateColors>();
    registry.add<HOGButtonFunction>();
    registry.add<HOGtoggleSound>();
    registry.add<BackButtonScript>();
}

} // namespace reef
