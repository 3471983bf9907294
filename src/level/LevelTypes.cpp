/*
 * Hands the level's behaviour classes to the registry the caller passes in; a new behaviour of
 * this folder needs its own line here.
 */
#include "level/LevelTypes.hpp"

#include "level/FirstLevelGuide.hpp"
#include "level/HOGGameController.hpp"
#include "level/HintShortOfCoins.hpp"
#include "level/LevelBackKey.hpp"
#include "level/TapFeedback.hpp"

namespace reef {

void registerLevelTypes(TypeRegistry& registry) {
    registry.add<HOGGameController>();
    registry.add<LevelBackKey>();
    registry.add<HintShortOfCoins>();
    registry.add<FirstLevelGuide>();
    registry.add<TapFeedback>();
}

} // namespace reef
