#include "StandInHost.hpp"
#include "support/ScratchDir.hpp"
#include "support/SimDrive.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace reef;
using nlohmann::json;

namespace {

// Turns each message into one "object.method(arg)" string, so a whole exchange can be compared as
// a list, order included.
struct Inbox : HostMessageSink {
    void postHostMessage(HostMessage m) override {
        got.push_back(m.object + "." + m.method + "(" + m.arg + ")");
    }
    // Hands over the messages so far and leaves the list empty, so a check sees only what came
    // since the previous take.
    std::vector<std::string> take() { return std::exchange(got, {}); }
    std::vector<std::string> got;
};

using Lines = std::vector<std::string>;

TEST(StandInHost, GreetsTheGameWhenAttached) {
    StandInHost host;
    Inbox inbox;
    host.attach(inbox, 0);
    EXPECT_EQ(inbox.take(),
              (Lines{"GeneralSettings.HasInternetConnection(YES)", "TavorindCMS.onCMSReady(true)"}));
}

TEST(StandInHost, RewardedVideoHoldsTheLockForThreeSecondsAndPaysAtTheEnd) {
    StandInHost host;
    Inbox inbox;
    host.call("isActionLoaded", {std::string("cms_video_reward")});
    EXPECT_TRUE(inbox.take().empty()) << "answers wait for the next tick";
    // The video starts on this tick, not at the call, which puts its end at 10 + 3 = 13.
    host.tick(inbox, 10.0);
    EXPECT_EQ(inbox.take(),
              (Lines{"TavorindCMS.isActionLoadedResult(Ready#cms_video_reward)",
                     "TavorindCMS.TurnOffUserInteraction()", "TavorindCMS.VideoADAlert(Started)"}));
    EXPECT_EQ(host.overlay(), "Rewarded video");

    host.call("isActionLoaded", {std::string("cms_video_reward")});
    host.tick(inbox, 12.99);
    EXPECT_EQ(inbox.take(), Lines{"TavorindCMS.isActionLoadedResult(NotReady#cms_video_reward)"})
        << "a second video cannot start while one plays";
    // 13 - 12.99 leaves 0.01; the tolerance absorbs floating-point rounding.
    EXPECT_NEAR(host.overlaySecondsLeft(), 0.01f, 1e-4);

    host.tick(inbox, 13.0);
    EXPECT_EQ(inbox.take(), (Lines{"TavorindCMS.VideoADAlert(Ended)", "TavorindCMS.RewardFinished(500)",
                                   "TavorindCMS.TurnOnUserInteraction()"}));
    EXPECT_EQ(host.overlay(), "");
    // A tick well past the end must not pay or unlock a second time.
    host.tick(inbox, 20.0);
    EXPECT_TRUE(inbox.take().empty());
}

TEST(StandInHost, OtherActionsAreNotLoadedAndAdvertsLockForTwoSeconds) {
    StandInHost host;
    Inbox inbox;
    host.call("isActionLoaded", {std::string("cms_app_exit")});
    host.tick(inbox, 1.0);
    EXPECT_EQ(inbox.take(), Lines{"TavorindCMS.isActionLoadedResult(NotReady#cms_app_exit)"});

    host.call("startAction", {std::string("cms_level_end")});
    // The two seconds count from this tick, so the advert closes at 2 + 2 = 4. The request
    // repeated meanwhile is dropped, not queued: nothing new has started at 4 or at 9.
    host.tick(inbox, 2.0);
    EXPECT_EQ(inbox.take(), Lines{"TavorindCMS.TurnOffUserInteraction()"});
    EXPECT_EQ(host.overlay(), "Advert");
    host.call("startAction", {std::string("cms_level_end")});
    host.tick(inbox, 3.99);
    EXPECT_TRUE(inbox.take().empty()) << "no second advert over the first";
    host.tick(inbox, 4.0);
    EXPECT_EQ(inbox.take(), Lines{"TavorindCMS.TurnOnUserInteraction()"});
    host.tick(inbox, 9.0);
    EXPECT_TRUE(inbox.take().empty());
}

TEST(StandInHost, KeepsTheBannerFlagAndRecordsRatingAndAnalytics) {
    StandInHost host;
    host.call("showBanner", {std::string("cms_banner")});
    EXPECT_TRUE(host.bannerShown());
    host.call("hideBanner", {});
    EXPECT_FALSE(host.bannerShown());
    // The id is optional: the banner shows without one too.
    host.call("showBanner", {});
    EXPECT_TRUE(host.bannerShown());
    host.call("RateApp", {4});
    host.call("HintForFlurry", {std::string("no_user")});
    // The three banner calls change the flag but leave no record, so RateApp comes first in the
    // list.
    ASSERT_EQ(host.recorded().size(), 2u);
    EXPECT_EQ(host.recorded()[0].method, "RateApp");
    EXPECT_EQ(host.recorded()[0].args, std::vector<HostArg>{4});
    EXPECT_EQ(host.recorded()[1].args, std::vector<HostArg>{std::string("no_user")});
}

TEST(StandInHost, MalformedCallsAreHarmless) {
    StandInHost host;
    Inbox inbox;
    host.call("isActionLoaded", {});
    host.call("isActionLoaded", {42});
    host.call("startAction", {});
    host.call("startAction", {std::string()});
    host.call("noSuchMethod", {1, std::string("x")});
    host.tick(inbox, 1.0);
    // Both isActionLoaded calls are answered, a missing and a numeric argument alike giving an
    // empty id. The startAction calls and the unknown method produce no message.
    EXPECT_EQ(inbox.take(), (Lines{"TavorindCMS.isActionLoadedResult(NotReady#)",
                                   "TavorindCMS.isActionLoadedResult(NotReady#)"}));
    EXPECT_EQ(host.overlay(), "");
}

/// Runs `reefhunt-sim drive` on `commands` and answers its reply lines.
std::vector<json> drive(const std::vector<json>& commands) {
    // Held in a named object so that the directory outlives the driveSim call.
    const reef::test::ScratchDir scratch("reef-adbridge");
    return reef::test::driveSim(commands, scratch.path());
}

TEST(StandInHostDrive, RewardedVideoPaysTheVideoPriceAndLocksInputWhileItPlays) {
    const json lock = {{"cmd", "get"}, {"class", "Input"}, {"field", "overRideNeeded"}};
    const json coins = {{"cmd", "get"}, {"class", "GeneralSettings"}, {"field", "totalCoins"}};
    const json price = {{"cmd", "get"}, {"class", "GeneralSettings"}, {"field", "coinsForVideo"}};
    // One reply comes back per command, so r[i] below answers commands[i], and inserting a command
    // shifts the later indexes. The lock is read 2, 102 and 202 frames after the message is sent:
    // at the start of the video, during it and after it.
    const std::vector<json> commands = {
        {{"cmd", "boot"}, {"host", "desktop"}},
        {{"cmd", "step"}, {"frames", 2}},
        coins,
        price,
        {{"cmd", "log"}},
        {{"cmd", "send"},
         {"path", "TavorindCMS"},
         {"message", "IsActionLoaded"},
         {"arg", "cms_video_reward"}},
        {{"cmd", "step"}, {"frames", 2}},
        lock,
        {{"cmd", "step"}, {"frames", 100}},
        lock,
        coins,
        {{"cmd", "step"}, {"frames", 100}},
        lock,
        coins,
        {{"cmd", "prefs"}},
        {{"cmd", "log"}},
        {{"cmd", "hostcalls"}},
        {{"cmd", "quit"}},
    };
    const std::vector<json> r = drive(commands);
    ASSERT_EQ(r.size(), commands.size());
    for (const json& reply : r)
        ASSERT_TRUE(reply.value("ok", false)) << reply.dump();
    EXPECT_EQ(r[5]["receivers"], 1)
        << "the bridge came with the start-up scene and survived into the main menu";
    // The payout is checked against the game's own price field, read before the video, and not
    // against the 500 in the host's message.
    const int before = r[2]["value"].get<int>();
    const int videoPrice = r[3]["value"].get<int>();
    EXPECT_TRUE(r[7]["value"].get<bool>()) << "input is locked as the video starts";
    EXPECT_TRUE(r[9]["value"].get<bool>()) << "and still locked two seconds in";
    EXPECT_EQ(r[10]["value"], before) << "no coins before the video has ended";
    EXPECT_FALSE(r[12]["value"].get<bool>()) << "unlocked after the video";
    EXPECT_EQ(r[13]["value"], before + videoPrice);
    // The committed preferences must hold the new total as well, not just the field in memory.
    EXPECT_EQ(r[14]["committed"]["TOTAL_COINS_PREF"]["value"], before + videoPrice);

    const Lines log = r[15]["lines"].get<Lines>();
    const Lines order = {"Kliknut je isActionLoaded za ID cms_video_reward",
                         "Action sa imenom: cms_video_reward je dostupan",
                         "TurnOffUserInteraction",
                         "VIDEO AD STARTED",
                         "VIDEO AD ENDED",
                         "Reward finnished Nagrade : 500",
                         "TurnOnUserInteraction"};
    // Each search starts where the previous line was found, so the lines must appear in this
    // order, with others allowed between them. After a miss the iterator stays at the end and the
    // remaining lines fail too.
    auto at = log.begin();
    for (const std::string& line : order) {
        at = std::find(at, log.end(), line);
        EXPECT_NE(at, log.end()) << "missing or out of order: " << line;
    }
    bool asked = false;
    for (const json& call : r[16]["calls"])
        asked = asked ||
                (call["method"] == "isActionLoaded" && call["args"] == json::array({"cms_video_reward"}));
    EXPECT_TRUE(asked);
    Lines answers;
    for (const json& a : r[16]["answers"])
        answers.push_back(a["object"].get<std::string>() + "." + a["method"].get<std::string>() + "(" +
                          a["arg"].get<std::string>() + ")");
    // The list covers the whole run, from the greeting to the unlock, so an extra or repeated
    // answer fails as well.
    EXPECT_EQ(answers, (Lines{"GeneralSettings.HasInternetConnection(YES)", "TavorindCMS.onCMSReady(true)",
                              "TavorindCMS.isActionLoadedResult(Ready#cms_video_reward)",
                              "TavorindCMS.TurnOffUserInteraction()", "TavorindCMS.VideoADAlert(Started)",
                              "TavorindCMS.VideoADAlert(Ended)", "TavorindCMS.RewardFinished(500)",
                              "TavorindCMS.TurnOnUserInteraction()"}));
}

TEST(StandInHost, KeepsOnlyRecentAnswersWhenNobodyTakesThem) {
    StandInHost host;
    Inbox inbox;
    for (int i = 0; i < 300; ++i) {
        host.call("isActionLoaded", {std::string("x")});
        host.tick(inbox, i);
    }
    // Each of the 300 rounds gives one answer, so some must have been dropped by now. Only the
    // range of 128 to 256 is pinned, not an exact count, and the second take shows that the first
    // one emptied the store.
    const auto kept = host.takeAnswers();
    EXPECT_LE(kept.size(), 256u);
    EXPECT_GE(kept.size(), 128u);
    EXPECT_TRUE(host.takeAnswers().empty());
}

} // namespace
