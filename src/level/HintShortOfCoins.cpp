/*
 * Compares the shared coin total with the controller's hint cost every frame and, when the answer
 * changes, switches the lock, the press catcher and the price's colour together. The price's own
 * colour is taken in start, before anything greys it, so that it can be put back later. A press
 * while short plays the error sound and raises a notice, which a coroutine takes down again.
 */
#include "level/HintShortOfCoins.hpp"

#include "level/HOGGameController.hpp"
#include "platform/Engine.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"
#include "sound/SoundManagerScript.hpp"

namespace reef {

void HintShortOfCoins::reflect(Reflector& r) {
    r("controller", controller);
    r("price", price);
    r("lock", lock);
    r("catcher", catcher);
    r("notice", notice);
    r("noticeSeconds", noticeSeconds);
    r("greyed", greyed);
    r("shortOfCoins", shortOfCoins);
    r("priceColour", priceColour);
}

std::vector<MessageEntry> HintShortOfCoins::messages() {
    return {message<&HintShortOfCoins::Press>(pressMessage)};
}

void HintShortOfCoins::start() {
    // Must come before show(false), which writes priceColour to the text: in the other order the
    // default white would replace the price's own colour.
    if (const Text* text = price ? price->get<Text>() : nullptr)
        priceColour = text->color;
    show(false);
    if (notice)
        notice->setActive(false);
}

void HintShortOfCoins::update() {
    const HOGGameController* level = controller ? controller->get<HOGGameController>() : nullptr;
    // Once the attempt is over the control is off for that reason, not for the coins.
    const bool isShort = level && !level->attemptOver && GeneralSettings::totalCoins < level->hintCost;
    // With a cost of 50, 49 coins are short and exactly 50 are enough. Without a controller the
    // hint counts as not short.
    if (isShort != shortOfCoins)
        show(isShort);
}

void HintShortOfCoins::show(bool on) {
    shortOfCoins = on;
    if (lock)
        lock->setActive(on);
    if (catcher)
        catcher->setActive(on);
    if (Text* text = price ? price->get<Text>() : nullptr)
        text->color = on ? greyed : priceColour;
}

void HintShortOfCoins::Press() {
    if (!shortOfCoins)
        return;
    SoundManagerScript::playErrorSound();
    if (!notice)
        return;
    notice->setActive(true);
    // A second press keeps the notice up for the whole time again.
    stopRoutine(noticeRoutine);
    // The id is kept so that the next press can stop this wait.
    noticeRoutine = startRoutine(HideNotice());
}

Routine HintShortOfCoins::HideNotice() {
    co_await WaitForSeconds{noticeSeconds};
    if (notice)
        notice->setActive(false);
}

} // namespace reef
