/*
 * Ends an attempt and decides where the player goes next. Win pays the reward and records the
 * stars, while GameOver shows the losing panel and counts towards the next interstitial. From
 * there NextLevel and BackToMain share leave(), which chooses between the next level, a world
 * panel and the level picker, and RestartLevel reloads the scene. Progress lives in
 * GeneralSettings, so it outlasts the scene loads made here. The routines do part of their work
 * after a wait, once panels and animations have had their time.
 */
#include "level/HOGGameController.hpp"

#include "bridges/TavorindCMS.hpp"
#include "level/HOGGameControllerDetail.hpp"
#include "menus/NextWorldScript.hpp"
#include "menus/TryAgainScript.hpp"
#include "menus/WinPanelScript.hpp"
#include "platform/Animation.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Rigidbody2D.hpp"
#include "progress/GeneralSettings.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace reef {

using namespace controller;

// --- level end ---

Routine HOGGameController::Win() {
    // Set before the first wait, so taps during the delay cannot count as finds, cost time or buy
    // a hint.
    attemptOver = true;
    timeUpOn = false;
    PauseTimer();
    totalScore = clampToInt(timeLeft);
    // A score of 0 becomes 1, so winning at the last moment still earns something.
    if (totalScore <= 0)
        totalScore += 1;
    GeneralSettings* gs = settings();
    if (gs)
        gs->CalculatePoints(static_cast<float>(totalScore));
    // starsWon is used directly as the index, and a value outside the table pays 0.
    const int reward = entry(GeneralSettings::coinsForStars, starsWon);
    // A damaged store can hold any total; the reward saturates instead of overflowing.
    const long long total = static_cast<long long>(GeneralSettings::totalCoins) + reward;
    GeneralSettings::totalCoins = static_cast<int>(
        std::clamp<long long>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // The coins are saved before the delay, so leaving the scene in the meantime does not lose
    // them. The star record is written after it.
    engine().prefs().setInt(GeneralSettings::totalCoinsKey, GeneralSettings::totalCoins);
    engine().prefs().save();
    UpdateTotalCoins();
    GeneralSettings::currentGold = reward;
    co_await WaitForSeconds{winPanelDelay};

    showMenu(WinnerPanel);
    ClearObjects();
    showBanner();
    // Fetched again because the pointer taken before the wait may no longer be valid when the
    // routine resumes.
    if ((gs = settings()))
        gs->UpdateLevelState(selectedWorld, selectedLevel, starsWon);
    if (WinnerPanel)
        WinnerPanel->sendMessage(WinPanelScript::playStarsMessage, MessageArg{starsWon});
}

// Runs after UpdateTimer has already cleared the board. timeUpOn stays set so that RestartLevel
// does not unlock anything after a loss.
Routine HOGGameController::GameOver() {
    attemptOver = true;
    timeUpOn = true;
    PauseTimer();
    if (SceneObject* circle = engine().find(hintCircleName))
        engine().destroy(circle);
    showMenu(LoserPanel);
    showBanner();
    co_await WaitForSeconds{LoserPanelInAnimation ? LoserPanelInAnimation->length : 0.0f};
    // Counted once the panel's entry clip has had time to finish; ShowInterstitial compares this
    // counter with its rate.
    GeneralSettings::interstitialCounter += 1;
}

// Lets the copies tumble away instead of vanishing: each gets a body with random velocity and
// spin, and the destroy call carries clearedLifetime to leave time for the fall. Without edgeTop
// there is nothing to walk.
void HOGGameController::ClearObjects() {
    if (!edgeTop)
        return;
    Random& rng = engine().random();
    // Copy the list: nothing leaves it here, but the walk must not depend on that.
    const std::vector<SceneObject*> copies(edgeTop->children().begin(), edgeTop->children().end());
    for (SceneObject* copy : copies) {
        auto& body = copy->add<Rigidbody2D>();
        const float vx = rng.range(objectFallSpeedX.x, objectFallSpeedX.y);
        const float vy = rng.range(objectFallSpeedY.x, objectFallSpeedY.y);
        body.setVelocity({vx, vy});
        const float spin = rng.range(objectRotateSpeed.x, objectRotateSpeed.y);
        body.setAngularVelocity(spin);
        engine().destroy(copy, clearedLifetime);
    }
}

void HOGGameController::ShowInterstitial() {
    if (GeneralSettings::interstitialCounter != GeneralSettings::interstitialRate)
        return;
    Log::write("OPALI INTERSITTLAL");
    // Reset before the bridge is looked up, so the count starts over even when no bridge object is
    // found.
    GeneralSettings::interstitialCounter = 0;
    if (SceneObject* bridge = engine().find(TavorindCMS::objectName))
        bridge->sendMessage(TavorindCMS::startActionMessage,
                            MessageArg{GeneralSettings::cms_interstitial_level_end});
}

void HOGGameController::NoviToggle() {
    // The old state decides the banner: entering the pause shows it, leaving the pause hides it.
    const bool wasPaused = isPaused;
    isPaused = !isPaused;
    if (wasPaused) {
        if (SceneObject* bridge = engine().find(TavorindCMS::objectName))
            bridge->sendMessage(TavorindCMS::hideBannerMessage);
    } else {
        showBanner();
    }
}

void HOGGameController::StartRate(int stars) {
    if (GeneralSettings* gs = settings())
        gs->ShowRateDialog(stars);
}

void HOGGameController::CloseRatePanel(int stars) {
    // Zero or less means the panel was closed without a rating, so it just slides out.
    if (stars >= 1)
        StartRate(stars);
    startRoutine(HideRate());
}

// Plays the closing clip and waits for its length before switching the panel off, since an
// inactive panel could not show it. Without the animation or the clip the wait is zero.
Routine HOGGameController::HideRate() {
    auto* animation = componentOf<Animation>(RatePanel);
    float length = 0;
    if (animation) {
        animation->play("ShopPopUpOut");
        if (ClipRef out = animation->getClip("ShopPopUpOut"))
            length = out->length;
    }
    co_await WaitForSeconds{length};
    if (RatePanel)
        RatePanel->setActive(false);
}

// --- leaving ---

void HOGGameController::leave(bool toMenu) {
    GeneralSettings* gs = settings();
    if (!gs) {
        Log::write("HOGGameController: no GeneralSettings, cannot leave the level");
        return;
    }
    // Runs before the flags and numbers below are read, so the choice rests on the state after
    // this attempt.
    gs->CalculateEarnedStars();
    const int W = GeneralSettings::worldNumber;
    const int L = GeneralSettings::levelNumber;
    const int w = selectedWorld;
    // Worlds count from 1 and the list from 0. A world missing from the list reads as not done.
    const bool done = entry(GeneralSettings::hasOneStarOnAll, w - 1) != 0;

    auto nextLevel = [&] {
        // Advances the stored level even when the menu is loaded, so the menu already sees the
        // next number.
        GeneralSettings::levelNumber += 1;
        engine().loadScene(toMenu ? SceneNames::mainMenu : SceneNames::level);
    };
    auto worldEntered = [&] {
        gs->UnlockFirstLevel(w);
        if (NextWorldPanel) {
            NextWorldPanel->setActive(true);
            NextWorldPanel->sendMessage(NextWorldScript::showWindowMessage, MessageArg{w});
        }
    };
    auto tryAgain = [&] {
        if (FailWorldPanel) {
            FailWorldPanel->setActive(true);
            FailWorldPanel->sendMessage(TryAgainScript::showWindowMessage, MessageArg{w});
        }
    };

    // In worlds 1 and 2, finishing the star goal can open the next step early: at level 12, with
    // the world done and FirstLevelUnlocked still false, the panel appears instead of level 13.
    // Once that is true, play simply continues up to level 26, and past it the picker opens.
    if (W <= 2) {
        if (L <= 26) {
            if (!done || gs->FirstLevelUnlocked(w))
                nextLevel();
            else
                worldEntered();
        } else if (!done) {
            tryAgain();
        } else if (gs->FirstLevelUnlocked(w)) {
            gs->ShowLevelPickerForWorld(w + 1);
        } else {
            worldEntered();
        }
    } else if (L <= 26) {
        // From world 3 on, levels up to 26 go straight on whatever the stars say.
        nextLevel();
    } else if (!done) {
        tryAgain();
    } else if (NextWorldPanel) {
        // Shows the panel without calling UnlockFirstLevel, unlike worldEntered.
        NextWorldPanel->setActive(true);
        NextWorldPanel->sendMessage(NextWorldScript::showWindowMessage, MessageArg{w});
    }
}

void HOGGameController::NextLevel() {
    leave(false);
}
void HOGGameController::BackToMain() {
    leave(true);
}

void HOGGameController::RestartLevel() {
    if (GeneralSettings* gs = settings()) {
        gs->CalculateEarnedStars();
        const int w = selectedWorld;
        // Restarting skips leave(), so the same unlock is made here for worlds 1 and 2, but
        // without a panel. Missing settings skip this step and the scene still reloads.
        if (!timeUpOn && GeneralSettings::worldNumber <= 2 &&
            entry(GeneralSettings::hasOneStarOnAll, w - 1) != 0 && !gs->FirstLevelUnlocked(w))
            gs->UnlockFirstLevel(w);
    }
    engine().loadScene(SceneNames::level);
}

void HOGGameController::StartPromotionPopup(int mode) {
    if (mode != 0)
        NextLevel();
    else
        RestartLevel();
}

} // namespace reef
