/*
 * Compares the shared coin total with the last one written each frame, and touches the text and
 * its pulse only when they differ.
 */
#include "menus/CoinBalance.hpp"

#include "platform/Animation.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"

#include <string>

namespace reef {

void CoinBalance::update() {
    const int total = GeneralSettings::totalCoins;
    if (total == shown)
        return;
    // Taken before shown is overwritten, so the first write does not pulse.
    const bool first = shown < 0;
    shown = total;
    if (auto* text = object().get<Text>())
        text->text = std::to_string(total);
    if (auto* animation = object().get<Animation>(); animation && !first)
        animation->play();
}

} // namespace reef
