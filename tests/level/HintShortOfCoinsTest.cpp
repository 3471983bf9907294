// The hint control when the coins do not reach its price: it says why it is off, and a press on it only
// answers with the error sound and a short notice.
#include "LevelScene.hpp"
#include "level/HOGGameController.hpp"

#include "objects/HOGhiddenObject.hpp"

#include <gtest/gtest.h>

using namespace reef;
using namespace reef::test;

namespace {

const std::string hint = "Canvas/HUD/TopRight/HintButton";
const std::string shortOfCoins = hint + "/ShortOfCoins";

TEST_F(LevelScene, AShortOfCoinsHintPressPlaysTheErrorShowsWhyAndTakesNothing) {
    enterLevel();
    play();
    const json priceColour = get(hint + "/HintCoins", "Text", "color");
    setShared("totalCoins", 300);
    step(1);
    ASSERT_EQ(controller("hintCost"), 800);
    EXPECT_TRUE(active(shortOfCoins + "/Lock"));
    EXPECT_NE(get(hint + "/HintCoins", "Text", "color"), priceColour) << "the price is greyed";
    EXPECT_FALSE(active(shortOfCoins + "/Notice"));

    const float timeLeft = controller("timeLeft").get<float>();
    tap(uiPointOf(hint));
    EXPECT_EQ(shared("totalCoins"), 300) << "nothing is charged";
    EXPECT_EQ(engine().find(HOGhiddenObject::hintMarkerName), nullptr);
    EXPECT_TRUE(get("SoundManager/Error", "AudioSource", "isPlaying").get<bool>());
    EXPECT_TRUE(active(shortOfCoins + "/Notice"));
    EXPECT_NEAR(controller("timeLeft").get<float>(), timeLeft - 0.02f, 1e-3) << "a press on it costs no time";

    // The notice goes after its 1.5 s; a second press in that time starts the time again.
    step(50);
    tap(uiPointOf(hint));
    step(60);
    EXPECT_TRUE(active(shortOfCoins + "/Notice"));
    step(20);
    EXPECT_FALSE(active(shortOfCoins + "/Notice"));

    // Enough coins again: the lock goes, the price has its colour back and the control sells a hint.
    setShared("totalCoins", 2000);
    ok({{"cmd", "send"}, {"path", HOGGameController::controllerName}, {"message", "EnableHint"}});
    step(1);
    EXPECT_FALSE(active(shortOfCoins + "/Lock"));
    EXPECT_EQ(get(hint + "/HintCoins", "Text", "color"), priceColour);
    tap(uiPointOf(hint));
    EXPECT_EQ(shared("totalCoins"), 1200);
    EXPECT_NE(engine().find(HOGhiddenObject::hintMarkerName), nullptr);
}

TEST_F(LevelScene, TheLockStaysAwayWhenTheHintIsOffForAnotherReason) {
    enterLevel();
    play();
    // A marker bought and on the board holds the control off with coins to spare.
    tap(uiPointOf(hint));
    ASSERT_EQ(shared("totalCoins"), 1200);
    EXPECT_FALSE(active(shortOfCoins + "/Lock"));
    // Once the attempt is over the control is off for that reason, whatever the coins.
    setShared("totalCoins", 0);
    ok({{"cmd", "set"},
        {"path", HOGGameController::controllerName},
        {"component", "HOGGameController"},
        {"field", "timeLeft"},
        {"value", 0.01}});
    step(3);
    ASSERT_TRUE(controller("attemptOver").get<bool>());
    EXPECT_FALSE(active(shortOfCoins + "/Lock"));
}

} // namespace
