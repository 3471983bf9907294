/*
 * Checks that the static host calls arrive at the host under the expected method name with their
 * arguments in order, and that a failing host surfaces as an exception. Both tests run a call
 * against a fresh world, then drain the engine's record of host calls and compare it. That record
 * is kept for failed calls too, which the second test relies on.
 */
#include "bridges/HostActivity.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace reef;
using namespace reef::test;

TEST(HostActivity, EachCallReachesTheHostByNameWithItsArgumentsInOrder) {
    TestWorld world;
    struct Case {
        const char* method;
        std::function<void()> call;
        std::vector<HostArg> args;
    };
    // The two showBanner rows differ only in their arguments: the named form sends one string and
    // the bare form sends an empty list. Ids such as "17" are expected as strings, while RateApp's
    // 3 stays a number.
    const Case cases[] = {
        {"RateApp", [] { HostActivity::RateApp(3); }, {3}},
        {"DontRateApp", [] { HostActivity::DontRateApp(); }, {}},
        {"HintForFlurry", [] { HostActivity::HintForFlurry("no_user"); }, {std::string("no_user")}},
        {"showBanner", [] { HostActivity::showBanner("cms_banner"); }, {std::string("cms_banner")}},
        {"showBanner", [] { HostActivity::showBanner(); }, {}},
        {"hideBanner", [] { HostActivity::hideBanner(); }, {}},
        {"startAction",
         [] { HostActivity::startAction("cms_video_reward"); },
         {std::string("cms_video_reward")}},
        {"isActionLoaded",
         [] { HostActivity::isActionLoaded("cms_level_end"); },
         {std::string("cms_level_end")}},
        {"isVideoReady", [] { HostActivity::isVideoReady("17"); }, {std::string("17")}},
        {"IsInterstitialReady", [] { HostActivity::IsInterstitialReady("4"); }, {std::string("4")}},
        {"ShowTavorindCMSInterstitial",
         [] { HostActivity::ShowTavorindCMSInterstitial("4"); },
         {std::string("4")}},
        {"getValueFromServer",
         [] { HostActivity::getValueFromServer("opt", "field"); },
         {std::string("opt"), std::string("field")}},
        {"getValue",
         [] { HostActivity::getValue("option", "value"); },
         {std::string("option"), std::string("value")}},
        {"getCurrentTimeFromServer", [] { HostActivity::getCurrentTimeFromServer(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        c.call();
        // Taking the calls also empties the record, so the count of one below covers this row
        // alone.
        auto calls = world.engine().takeHostCalls();
        // Stops the test before calls[0] is read from an empty list.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, c.method);
        EXPECT_EQ(calls[0].args, c.args);
        EXPECT_FALSE(calls[0].failed);
    }
}

TEST(HostActivity, AFailingHostRaisesHostError) {
    TestWorld world;
    NoHost none;
    world.engine().setHost(&none);
    EXPECT_THROW(HostActivity::RateApp(5), HostError);
    EXPECT_THROW(HostActivity::getCurrentTimeFromServer(), HostError);
    auto calls = world.engine().takeHostCalls();
    // Both throwing calls are still recorded, so a failure can be observed in the record as well
    // as caught.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].failed);
}
