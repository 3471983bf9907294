/*
 * Sets up one attempt at a level and runs its clock frame by frame. start derives the level from
 * the stored world and level numbers, copies the prices and star thresholds, measures the play
 * area, launches CreateLevel and finally shrinks the layout on narrow screens. update then counts
 * timeLeft down and passes it to UpdateTimer and StarControll, unless isPaused or attemptOver
 * holds it still. Other objects are reached by messages sent by name, and the tables here list
 * what this behaviour answers and what it sends.
 */
#include "level/HOGGameController.hpp"

#include "bridges/TavorindCMS.hpp"
#include "level/HOGGameControllerDetail.hpp"
#include "level/TapFeedback.hpp"
#include "menus/MenuManager.hpp"
#include "menus/NextWorldScript.hpp"
#include "menus/TryAgainScript.hpp"
#include "menus/WinPanelScript.hpp"
#include "objects/HOGShakeTarget.hpp"
#include "objects/HOGhiddenObject.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "progress/GeneralSettings.hpp"

#include <cmath>
#include <string>

namespace reef {

using namespace controller;

// After the header's initialisers, so these are the values every reset goes back to.
const ClassWideDefaults HOGGameController::defaults{&HOGGameController::reflectStatics};

// The static objectWiggle is left out here because it belongs to the class and goes through
// reflectStatics instead.
void HOGGameController::reflect(Reflector& r) {
    r("objectList", objectList);
    r("edgeTop", edgeTop);
    r("edgeBottom", edgeBottom);
    r("edgeLeft", edgeLeft);
    r("edgeRight", edgeRight);
    r("topBar", topBar);
    r("TimerText", TimerText);
    r("TimerImage", TimerImage);
    r("Star1Object", Star1Object);
    r("Star2Object", Star2Object);
    r("Star3Object", Star3Object);
    r("HiddenObjectInstance", HiddenObjectInstance);
    r("HiddenObjectText", HiddenObjectText);
    r("CurrentCoins", CurrentCoins);
    r("CurrentLevel", CurrentLevel);
    r("HintButton", HintButton);
    r("HintCoins", HintCoins);
    r("QuestPanel", QuestPanel);
    r("WinnerPanel", WinnerPanel);
    r("LoserPanel", LoserPanel);
    r("LoserPanelInAnimation", LoserPanelInAnimation);
    r("RatePanel", RatePanel);
    r("NextWorldPanel", NextWorldPanel);
    r("FailWorldPanel", FailWorldPanel);
    r("showIconsOnTop", showIconsOnTop);
    r("objectClickRadius", objectClickRadius);
    r("hiddenObjectZaxis", hiddenObjectZaxis);
    r("normalObjectZaxis", normalObjectZaxis);
    r("objectFallSpeedX", objectFallSpeedX);
    r("objectFallSpeedY", objectFallSpeedY);
    r("objectRotateSpeed", objectRotateSpeed);
    r("timeLoss", timeLoss);
    r("LEVELS_PER_WORLD", LEVELS_PER_WORLD);
    r("OBJECT_SIZES", OBJECT_SIZES);
    r("OBJECT_SCALING_FACTOR", OBJECT_SCALING_FACTOR);
    r("NUMBER_OF_OBJECTS", NUMBER_OF_OBJECTS);
    r("MOVEMENTS", MOVEMENTS);
    r("TIMES", TIMES);
    r("selectedWorld", selectedWorld);
    r("selectedLevel", selectedLevel);
    r("objectGap", objectGap);
    r("hiddenObjectsRange", hiddenObjectsRange);
    r("numberOfHiddenObjects", numberOfHiddenObjects);
    r("hiddenObjectIndex", hiddenObjectIndex);
    r("areaWidth", areaWidth);
    r("areaHeight", areaHeight);
    r("areaWidthCurrent", areaWidthCurrent);
    r("areaHeightCurrent", areaHeightCurrent);
    r("gapMargin", gapMargin);
    r("foundObjects", foundObjects);
    r("objectsFound", objectsFound);
    r("timeLeft", timeLeft);
    r("totalTime", totalTime);
    r("isPaused", isPaused);
    r("timeUpOn", timeUpOn);
    r("starsWon", starsWon);
    r("star1On", star1On);
    r("star2On", star2On);
    r("star3On", star3On);
    r("star1Percent", star1Percent);
    r("star2Percent", star2Percent);
    r("star3Percent", star3Percent);
    r("hintOn", hintOn);
    r("hintCost", hintCost);
    r("totalScore", totalScore);
    r("generalSettings", generalSettings);
    r("attemptOver", attemptOver);
    r("GreenColor", GreenColor);
    r("YellowColor", YellowColor);
    r("OrangeColor", OrangeColor);
    r("RedColor", RedColor);
}

// Binds each message name to its method. Where a name has a constant, use it here as well as at
// the sender, since a misspelt literal would still compile.
std::vector<MessageEntry> HOGGameController::messages() {
    using C = HOGGameController;
    return {message<&C::CreateLevel>("CreateLevel"),
            message<&C::UpdateFoundObjects>(foundMessage),
            message<&C::Win>("Win"),
            message<&C::StartRate>("StartRate"),
            message<&C::CloseRatePanel>("CloseRatePanel"),
            message<&C::HideRate>("HideRate"),
            message<&C::StartPromotionPopup>(resultChoiceMessage),
            message<&C::NextLevel>(nextLevelMessage),
            message<&C::RestartLevel>(restartLevelMessage),
            message<&C::BackToMain>(backToMainMessage),
            message<&C::ClearObjects>("ClearObjects"),
            message<&C::UpdateTimer>("UpdateTimer"),
            message<&C::PauseTimer>("PauseTimer"),
            message<&C::StartTimer>("StartTimer"),
            message<&C::ChangeTimer>("ChangeTimer"),
            message<&C::Error>(errorMessage),
            message<&C::ShowHint>("ShowHint"),
            message<&C::DisableHint>(disableHintMessage),
            message<&C::EnableHint>(enableHintMessage),
            message<&C::ToggleOptions>("ToggleOptions"),
            message<&C::NoviToggle>("NoviToggle"),
            message<&C::StarControll>("StarControll"),
            message<&C::GameOver>("GameOver"),
            message<&C::ShowInterstitial>("ShowInterstitial"),
            message<&C::UpdateTotalCoins>("UpdateTotalCoins")};
}

// Pairs each receiver type with a message name; showMenu and showBanner below send the first two.
// Keep the list in step when a send is added or dropped.
std::vector<SentMessage> HOGGameController::messagesSent() {
    return {sentTo<MenuManager>(MenuManager::showMenuMessage),
            sentTo<TavorindCMS>(TavorindCMS::showBannerMessage),
            sentTo<TavorindCMS>(TavorindCMS::hideBannerMessage),
            sentTo<TavorindCMS>(TavorindCMS::startActionMessage),
            sentTo<WinPanelScript>(WinPanelScript::playStarsMessage),
            sentTo<NextWorldScript>(NextWorldScript::showWindowMessage),
            sentTo<TryAgainScript>(TryAgainScript::showWindowMessage),
            sentTo<HOGShakeTarget>(HOGShakeTarget::startShakeMessage),
            sentTo<TapFeedback>(TapFeedback::timeLostMessage),
            sentTo<HOGhiddenObject>(HOGhiddenObject::introMessage),
            sentTo<HOGhiddenObject>(HOGhiddenObject::hintMessage),
            sentTo<HOGhiddenObject>(HOGhiddenObject::iconRotationMessage)};
}

// --- helpers ---

int HOGGameController::tierOf(int level) {
    // Three levels share a tier through integer division: levels 1 to 3 give 0, level 14 gives 13
    // / 3 = 4, and level 27 gives 8.
    return level >= 1 && level <= 27 ? (level - 1) / 3 : 0;
}

int HOGGameController::roundHalfEven(float value) {
    // A double holds every float exactly, so the comparison with 0.5 is exact. 2.5 has the even
    // floor 2 and stays there, 3.5 goes up to 4, and -2.5 has the floor -3, which is odd, so it
    // becomes -2.
    const double v = value;
    const double lower = std::floor(v);
    const double frac = v - lower;
    double result = lower;
    if (frac > 0.5)
        result = lower + 1;
    else if (frac == 0.5)
        result = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    // A float can lie far outside the range of int, where a plain cast would be undefined.
    return clampToInt(result);
}

std::string HOGGameController::twoDigits(int value) {
    const bool negative = value < 0;
    // Widened before the sign is changed, because the lowest int has no positive counterpart in
    // int.
    std::string digits =
        std::to_string(negative ? -static_cast<long long>(value) : static_cast<long long>(value));
    // The sign is kept out of the padding, so -5 becomes "-05".
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

// Gives null until start has found the settings object, and also when that object lacks the
// component, so callers have to check.
GeneralSettings* HOGGameController::settings() const {
    return generalSettings ? generalSettings->get<GeneralSettings>() : nullptr;
}

// The panel travels as the message's argument; without a menu object in the scene the request is
// dropped silently.
void HOGGameController::showMenu(const ObjectRef& panel) {
    if (SceneObject* canvas = engine().find(MenuManager::objectName))
        canvas->sendMessage(MenuManager::showMenuMessage, MessageArg{panel});
}

void HOGGameController::showBanner() {
    if (SceneObject* bridge = engine().find(TavorindCMS::objectName))
        bridge->sendMessage(TavorindCMS::showBannerMessage, MessageArg{GeneralSettings::cms_banner_action});
}

// --- set-up and frame step ---

void HOGGameController::start() {
    timeUpOn = false;
    generalSettings = engine().find(GeneralSettings::objectName);
    // Has to come before the clock is drawn and CreateLevel is launched, as both work from the
    // level's derived values.
    LevelCreator(GeneralSettings::worldNumber, GeneralSettings::levelNumber);
    // The label shows the stored level number, before any clamping.
    setText(CurrentLevel, "Level " + twoDigits(GeneralSettings::levelNumber));
    star1Percent = GeneralSettings::star1Percent;
    star2Percent = GeneralSettings::star2Percent;
    star3Percent = GeneralSettings::star3Percent;
    // The price is in place before UpdateTotalCoins sets the hint control to match the coins.
    hintCost = GeneralSettings::HINT_COST;
    UpdateTotalCoins();
    // Measured before CreateLevel fills the area and before the narrow-screen scaling below. These
    // are straight-line distances, so left and right markers at different heights would widen the
    // result. A missing marker leaves that dimension as it was.
    if (edgeLeft && edgeRight)
        areaWidth = Vec3::distance(edgeLeft->transform.position(), edgeRight->transform.position());
    if (edgeTop && edgeBottom)
        areaHeight = Vec3::distance(edgeTop->transform.position(), edgeBottom->transform.position());
    if (!showIconsOnTop && topBar)
        if (SceneObject* glass = topBar->findChild("Base/GlassIcon"))
            glass->setActive(false);
    if (auto* image = componentOf<Image>(TimerImage))
        image->color = GreenColor.toColor();
    // The task window shows the clock before it runs: the level's full time, not what the scene held.
    drawClock();
    setText(HintCoins, std::to_string(GeneralSettings::HINT_COST));
    startRoutine(CreateLevel());

    const Camera* camera = engine().mainCamera();
    // Without a camera the design aspect is assumed, which is above narrowAspect, so nothing is
    // fitted.
    const float aspect = camera ? camera->aspect() : designAspect;
    // Leaves start altogether, so a step added below would run on narrow screens only. Aspects
    // between 0.51 and 0.5625 keep their full size.
    if (aspect > narrowAspect)
        return;
    // An aspect of 0.45 gives 0.45 / 0.5625 = 0.8; the first child is then scaled by 1.25, which
    // cancels the shrink it takes from its parent.
    const float s = aspect / designAspect;
    transform().setLocalScale(transform().localScale() * s);
    // The first child (the backdrop) keeps its size while the play area shrinks.
    if (SceneObject* first = object().child(0))
        first->transform.setLocalScale(first->transform.localScale() * (1 / s));
    // Child order matters here: the first two children of the canvas's first child are the groups
    // that shrink.
    if (SceneObject* canvas = engine().find(MenuManager::objectName))
        if (SceneObject* hud = canvas->child(0))
            for (std::size_t i = 0; i < 2; ++i)
                if (SceneObject* group = hud->child(i))
                    group->transform.setLocalScale(group->transform.localScale() * s);
}

void HOGGameController::update() {
    // A finished attempt keeps its clock still even if a control unpauses it.
    if (isPaused || attemptOver)
        return;
    // The last step can overshoot: 0.01 seconds left less a frame of 0.016 hands UpdateTimer a
    // negative time. StarControll runs after it and takes at most one star per call, so a large
    // loss of time costs its stars over several frames.
    timeLeft -= engine().time().deltaTime;
    UpdateTimer();
    StarControll();
}

// Repeating this is harmless. BoardZoom and FirstLevelGuide read the same flag, so pausing also
// resets the zoom and holds the guide.
void HOGGameController::PauseTimer() {
    isPaused = true;
}
void HOGGameController::StartTimer() {
    isPaused = false;
}
// Unlike PauseTimer and StartTimer this depends on the current state, so a second call undoes the
// first.
void HOGGameController::ToggleOptions() {
    isPaused = !isPaused;
}

} // namespace reef
