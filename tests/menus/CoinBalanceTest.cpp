// The coin balance on the main page and the shop page of the shipped main menu, as a rewarded video pays.
#include "platform/Animation.hpp"
#include "platform/Canvas.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace reef;

namespace {

const std::string mainBalance = "Canvas/MainPage/Coins/Amount";
const std::string shopBalance = "Canvas/Shop/Coins/Amount";

// Boots the game and lets it run 40 steps before a test looks at the menu. Taps go through the
// input system as a press and release, so they also depend on the control being on the screen.
class MenuBalance : public ::testing::Test {
protected:
    MenuBalance() { game.step(40); }
    std::string shown(const std::string& path) { return game.at(path).get<Text>()->text; }
    void tap(const std::string& path) {
        ScreenRect r;
        // An ASSERT in a helper leaves only the helper. The test itself carries on after a missing
        // control, with the failure recorded.
        ASSERT_TRUE(Canvas::screenRect(game.at(path), r)) << path << " is not on the screen";
        const Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
        game.engine().input().pointerDown(p);
        game.engine().input().pointerUp(p);
        game.step(40);
    }

    test::BootedGame game;
};

TEST_F(MenuBalance, BothPagesShowTheCoinsAndFollowARewardedVideo) {
    // The texts and the sum below are built on this starting balance.
    ASSERT_EQ(GeneralSettings::totalCoins, 2000);
    EXPECT_EQ(shown(mainBalance), "2000");
    tap("Canvas/MainPage/ButtonShop");
    ASSERT_TRUE(game.at(shopBalance).activeInHierarchy());
    EXPECT_EQ(shown(shopBalance), "2000");
    EXPECT_FALSE(game.at(shopBalance).get<Animation>()->isPlaying()) << "the first showing is no change";

    // Arrives as a host message that names the object, the method and its argument, and two steps
    // let it be handled.
    game.engine().postHostMessage({"TavorindCMS", "RewardFinished", "50"});
    game.step(2);
    // Worked out after the message has been handled, so coinsForVideo is read as it stands then.
    const std::string paid = std::to_string(2000 + GeneralSettings::coinsForVideo);
    // A reward of zero would make the expected text "2000" again, and the test would pass without
    // a payment.
    ASSERT_GT(GeneralSettings::coinsForVideo, 0);
    EXPECT_EQ(shown(shopBalance), paid);
    EXPECT_TRUE(game.at(shopBalance).get<Animation>()->isPlaying()) << "the new balance pulses";

    tap("Canvas/Shop/ButtonBack");
    EXPECT_TRUE(game.at(mainBalance).activeInHierarchy());
    EXPECT_EQ(shown(mainBalance), paid);
}

} // namespace
