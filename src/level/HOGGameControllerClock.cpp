/*
 * Runs the countdown and what depends on it: stars lost as time drains, penalties for wrong taps,
 * finds and paid hints. Time changes made through ChangeTimer go on to UpdateTimer, which starts
 * GameOver once nothing is left, while UpdateFoundObjects starts Win on the last find. Both
 * endings set attemptOver, which turns away later errors, finds and hint purchases. The coin total
 * decides whether the hint button is usable, with hintOn holding it back after a purchase.
 */
#include "level/HOGGameController.hpp"

#include "level/HOGGameControllerDetail.hpp"
#include "level/TapFeedback.hpp"
#include "objects/HOGShakeTarget.hpp"
#include "objects/HOGhiddenObject.hpp"
#include "platform/Animation.hpp"
#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "progress/GeneralSettings.hpp"
#include "sound/SoundManagerScript.hpp"

#include <cmath>
#include <string>

namespace reef {

using namespace controller;

// --- clock, stars and finds ---

void HOGGameController::drawClock() {
    // The text is rounded but the bar is not, so 9.6 seconds reads as 10 while the bar shows the
    // exact share of totalTime.
    setText(TimerText, twoDigits(clampToInt(std::round(timeLeft))));
    if (auto* image = componentOf<Image>(TimerImage))
        image->fillAmount = (1 / totalTime) * timeLeft;
}

// Redraws the clock and, at zero or below, ends the attempt. A penalty can overshoot: 3 seconds
// minus 5 leaves -2, so the time is set to 0 and drawn again before the loss begins.
void HOGGameController::UpdateTimer() {
    drawClock();
    if (timeLeft > 0)
        return;
    setInteractable(HintButton, false);
    ClearObjects();
    PauseTimer();
    timeLeft = 0;
    drawClock();
    SoundManagerScript::playTimeUpSound();
    if (showIconsOnTop && foundObjects < numberOfHiddenObjects)
        foundObjects = numberOfHiddenObjects;
    startRoutine(GameOver());
}

void HOGGameController::ChangeTimer(float changeValue) {
    timeLeft += changeValue;
    UpdateTimer();
}

void HOGGameController::Error() {
    if (attemptOver)
        return;
    ChangeTimer(-timeLoss);
    object().sendMessage(HOGShakeTarget::startShakeMessage);
    object().sendMessage(TapFeedback::timeLostMessage, MessageArg{timeLoss});
}

// Takes at most one star per call because of the else-if chain. If the share falls below all three
// limits at once, three calls are needed, taking star 1, then 2, then 3. Each flag is cleared as
// its star goes, so no star is counted twice.
void HOGGameController::StarControll() {
    const float share = timeLeft / totalTime;
    auto lose = [this](bool& on, const ObjectRef& star, Color32 colour) {
        on = false;
        if (auto* animation = componentOf<Animation>(star))
            animation->play();
        if (auto* image = componentOf<Image>(TimerImage))
            image->color = colour.toColor();
        --starsWon;
    };
    if (share < star1Percent && star1On)
        lose(star1On, Star1Object, RedColor);
    else if (share < star2Percent && star2On)
        lose(star2On, Star2Object, OrangeColor);
    else if (share < star3Percent && star3On)
        lose(star3On, Star3Object, YellowColor);
}

void HOGGameController::UpdateFoundObjects() {
    if (attemptOver)
        return;
    if (showIconsOnTop) {
        ++objectsFound;
        showFoundCounter();
    }
    // With 3 copies, the first two finds play the find sound and the third starts Win.
    ++foundObjects;
    if (foundObjects < numberOfHiddenObjects) {
        SoundManagerScript::playFindSound();
    } else {
        SoundManagerScript::playWinSound();
        startRoutine(Win());
    }
}

// --- hints ---

void HOGGameController::ShowHint() {
    if (attemptOver || GeneralSettings::totalCoins < hintCost)
        return;
    // A marker already on the board is the hint being paid for; a second purchase would buy nothing.
    if (hintOn && engine().find(HOGhiddenObject::hintMarkerName))
        return;
    SoundManagerScript::playHintSound();
    const TemplateRef target = entry(objectList, hiddenObjectIndex);
    if (target && edgeTop) {
        // Copies are recognised by the template's name plus the clone suffix. Decoys skip the
        // target's template, so a match points at a target copy as long as template names differ.
        // The first match gets the hint and the search stops.
        const std::string wanted = target.proto->name + "(Clone)";
        for (SceneObject* child : edgeTop->children()) {
            if (child->name == wanted) {
                child->sendMessage(HOGhiddenObject::hintMessage);
                setInteractable(HintButton, false);
                break;
            }
        }
    }
    // Set before UpdateTotalCoins runs, which would otherwise call EnableHint and switch the
    // button straight back on while coins remain.
    hintOn = true;
    GeneralSettings::totalCoins -= hintCost;
    UpdateTotalCoins();
}

void HOGGameController::setHintAnimations(bool on) {
    if (auto* animation = componentOf<Animation>(HintButton))
        animation->setEnabled(on);
    if (HintButton)
        if (SceneObject* mask = HintButton->findChild("HintMask"))
            if (auto* animation = mask->get<Animation>())
                animation->setEnabled(on);
}

void HOGGameController::DisableHint() {
    // Also keeps UpdateTotalCoins from enabling the button again; EnableHint clears the flag.
    hintOn = true;
    setInteractable(HintButton, false);
    setHintAnimations(false);
}

void HOGGameController::EnableHint() {
    if (GeneralSettings::totalCoins < hintCost)
        return;
    hintOn = false;
    setInteractable(HintButton, true);
    setHintAnimations(true);
}

void HOGGameController::UpdateTotalCoins() {
    setText(CurrentCoins, std::to_string(GeneralSettings::totalCoins));
    if (auto* animation = componentOf<Animation>(CurrentCoins))
        animation->play();
    // The separate zero test matters when hintCost is 0, where the first comparison alone would
    // leave an empty purse enabled.
    if (GeneralSettings::totalCoins < hintCost || GeneralSettings::totalCoins == 0)
        DisableHint();
    else if (!hintOn)
        EnableHint();
}

} // namespace reef
