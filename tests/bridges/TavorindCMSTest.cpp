/*
 * Tests the bridge between the game and its host in both directions: requests going out, and text
 * notices coming back. Requests are checked through three traces, namely the stored status line,
 * the log and the recorded host calls. Notices are mostly posted to the engine's queue and
 * delivered by a step, though some tests call the handler directly. The fixture's knownStatus()
 * must run before a check that expects nothing to change, because it sets the status and drains
 * the log and calls. Other tests cover coins, the shop notice and the input lock.
 */
#include "bridges/TavorindCMS.hpp"

#include "bridges/Input.hpp"
#include "platform/EventSystem.hpp"
#include "platform/Log.hpp"
#include "progress/GeneralSettings.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace reef;
using nlohmann::json;

namespace {

// Stands in for the main menu's popup manager: records the notices it is asked to show.
class ShopNoticeProbe : public BehaviourOf<ShopNoticeProbe> {
public:
    static constexpr std::string_view typeName = "ShopNoticeProbe";
    // The handler is listed by name so that a message can reach the probe without the sender
    // knowing its type.
    static std::vector<MessageEntry> messages() {
        return {message<&ShopNoticeProbe::showShopNotice>("showShopNotice")};
    }
    void showShopNotice(int mode) { shown.push_back(mode); }
    // Kept in order and with repeats, so a test can detect a notice shown twice.
    std::vector<int> shown;
};

// Describes a scene object with a single component that has no settings besides its type.
json object(const std::string& name, const std::string& type) {
    return {{"name", name}, {"components", json::array({{{"type", type}}})}};
}

// The bridge under a name of the scene's own choosing, beside an event system, on a recording host.
class Bridge : public ::testing::Test {
protected:
    // The bridge's object is called "AdService" here on purpose, so finding it under its class
    // name proves the rename. The scene "Other" is empty and serves the test that changes scenes.
    // Lines logged while loading are dropped at the end.
    void SetUp() override {
        world.addScene("Other", json::array(), 1);
        world.loadScene(
            "Menu", json::array({object("AdService", "TavorindCMS"), object("EventSystem", "EventSystem")}));
        Log::take();
    }
    // Looks the object up under its new name and dereferences the result, so it may be used only
    // while the bridge exists.
    TavorindCMS& bridge() { return *world.at("TavorindCMS").get<TavorindCMS>(); }
    // Each call empties the engine's record, so a second call returns only what was made in
    // between.
    std::vector<HostCallRecord> calls() { return world.engine().takeHostCalls(); }
    /// Gives the bridge a known status line, then forgets the log and the calls.
    void knownStatus() {
        // The request comes first because it logs and calls the host itself; both traces are then
        // discarded and only its status line remains.
        bridge().HideBanner();
        Log::take();
        calls();
    }
    // Reads the committed preferences rather than the live total, so it shows whether a credit was
    // really saved. A missing key and a value that is not an int both give -1, which cannot be
    // mistaken for the totals expected here.
    int committedCoins() const {
        auto it = world.prefs.committed().find(GeneralSettings::totalCoinsKey);
        if (it == world.prefs.committed().end())
            return -1;
        const int* v = std::get_if<int>(&it->second);
        return v ? *v : -1;
    }

    test::TestWorld world;
};

TEST_F(Bridge, TakesItsClassNameAndSurvivesSceneLoads) {
    ASSERT_NE(world.engine().findByPath("TavorindCMS"), nullptr) << "the object is renamed at creation";
    EXPECT_EQ(TavorindCMS::Instance(), &bridge());
    // The step after the load lets the scene change take effect before the active scene is
    // checked.
    world.engine().loadScene("Other");
    world.step();
    ASSERT_EQ(world.engine().activeSceneName(), "Other");
    ASSERT_NE(world.engine().find("TavorindCMS"), nullptr);
    // The class-wide instance must agree with the object found in the new scene; a stale pointer
    // or a second bridge would make the two differ.
    EXPECT_EQ(TavorindCMS::Instance(), world.engine().find("TavorindCMS")->get<TavorindCMS>());
}

TEST_F(Bridge, InstanceIsEmptyWithoutABridge) {
    world.engine().clear();
    // The class-wide state is reset along with the engine, so nothing left from the fixture's
    // scene can stand in for an instance.
    TavorindCMS::resetStatics();
    EXPECT_EQ(TavorindCMS::Instance(), nullptr);
}

// One row of the request table, shared by the tests for a working and a failing host so that both
// cover the same calls.
struct Request {
    const char* name;
    // Takes the bridge as a parameter, which lets the table be built outside the fixture.
    std::function<void(TavorindCMS&)> run;
    std::string status;
    // True when the request also writes its status line to the log; otherwise the line is only
    // stored.
    bool logged;
    std::string method;
    std::vector<HostArg> args;
};

// Numeric ids are expected at the host as text, so 12 becomes "12" and -3 becomes "-3" with its
// sign. The integer form of ShowBanner drops its number and sends no arguments. Method names
// differ between the two sides: a request by names calls getValue, while a request by ids calls
// getValueFromServer.
std::vector<Request> requests() {
    using S = std::string;
    return {
        {"ShowBanner(name)",
         [](TavorindCMS& b) { b.ShowBanner(S("cms_banner")); },
         "Kliknut je ShowBanner",
         true,
         "showBanner",
         {S("cms_banner")}},
        {"ShowBanner(int)",
         [](TavorindCMS& b) { b.ShowBanner(4); },
         "Kliknut je ShowBanner",
         false,
         "showBanner",
         {}},
        {"HideBanner",
         [](TavorindCMS& b) { b.HideBanner(); },
         "Kliknut je HideBanner",
         true,
         "hideBanner",
         {}},
        {"StartCMSAction",
         [](TavorindCMS& b) { b.StartCMSAction("cms_level_end"); },
         "Kliknut je StartCMSAction za cms_level_end",
         true,
         "startAction",
         {S("cms_level_end")}},
        {"IsActionLoaded",
         [](TavorindCMS& b) { b.IsActionLoaded("cms_video_reward"); },
         "Kliknut je isActionLoaded za ID cms_video_reward",
         true,
         "isActionLoaded",
         {S("cms_video_reward")}},
        {"GetValueFromServer(names)",
         [](TavorindCMS& b) { b.GetValueFromServer("opt", "val"); },
         "Kliknut je GetValueFromServer sa optionName-om: : opt valueName-om: val",
         true,
         "getValue",
         {S("opt"), S("val")}},
        {"GetCurrentTimeFromServer",
         [](TavorindCMS& b) { b.GetCurrentTimeFromServer(); },
         "Kliknuto je GetCurrentTimeFromServer",
         true,
         "getCurrentTimeFromServer",
         {}},
        {"IsVideoReady",
         [](TavorindCMS& b) { b.IsVideoReady(12); },
         "Kliknut je isVideoReady za ID 12",
         false,
         "isVideoReady",
         {S("12")}},
        {"IsInterstitialReady",
         [](TavorindCMS& b) { b.IsInterstitialReady(-3); },
         "Kliknut je IsInterstitialReady za ID -3",
         false,
         "IsInterstitialReady",
         {S("-3")}},
        {"ShowTavorindCMSInterstial",
         [](TavorindCMS& b) { b.ShowTavorindCMSInterstial(7); },
         "Kliknut je ShowInterstial/VideoAd sa ID-jem: 7",
         false,
         "ShowTavorindCMSInterstitial",
         {S("7")}},
        {"GetValueFromServerWithValues",
         [](TavorindCMS& b) { b.GetValueFromServerWithValues(10, 83); },
         "Kliknut je GetValueFromServer sa optionID-jem: 10 , i fieldID-jem: 83",
         false,
         "getValueFromServer",
         {S("10"), S("83")}},
        {"GetValueFromServer(ids)",
         [](TavorindCMS& b) {
             // Both ids have to be set before the request, or it would send nothing. The setters
             // make no host call of their own, since the row expects exactly one.
             b.SetOptionID(12);
             b.SetFieldID(100);
             b.GetValueFromServer();
         },
         "Kliknut je GetValueFromServer sa optionID-jem: 12 , i fieldID-jem: 100",
         false,
         "getValueFromServer",
         {S("12"), S("100")}},
    };
}

TEST_F(Bridge, EachRequestStoresItsStatusLineAndCallsTheHost) {
    for (const Request& r : requests()) {
        SCOPED_TRACE(r.name);
        // Repeated for each row, so a request that failed to store its status would show the
        // HideBanner line instead of passing on the previous row's text.
        knownStatus();
        r.run(bridge());
        EXPECT_EQ(bridge().status(), r.status);
        const std::vector<std::string> lines = Log::take();
        // Compares the whole log, so a row marked as not logged fails if even one line appears.
        EXPECT_EQ(lines, r.logged ? std::vector<std::string>{r.status} : std::vector<std::string>{});
        const auto made = calls();
        // Ends the test before made[0] is read when no call was recorded.
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].method, r.method);
        EXPECT_EQ(made[0].args, r.args);
    }
}

// Requests must swallow the host's exception, unlike the static calls beneath them, which let it
// out. The status is stored before the host is contacted, so it survives the failure.
TEST_F(Bridge, AFailingHostIsLoggedWithTheFixedLineAfterTheStatusIsStored) {
    NoHost noHost;
    world.engine().setHost(&noHost);
    for (const Request& r : requests()) {
        SCOPED_TRACE(r.name);
        // This also runs against the failing host, so HideBanner logs an error line of its own;
        // draining the log keeps that line out of the comparison.
        knownStatus();
        EXPECT_NO_THROW(r.run(bridge()));
        EXPECT_EQ(bridge().status(), r.status);
        std::vector<std::string> expected;
        if (r.logged)
            expected.push_back(r.status);
        // The error line comes last: a logged request gives two lines, its status and then this
        // one, while an unlogged request gives this line alone.
        expected.push_back("Error Contacting Android!");
        EXPECT_EQ(Log::take(), expected);
    }
}

// The first attempt has neither id and the second only the option id; both must leave the status
// and the host untouched. Once the field id is 83, the third sends "10" and "83".
TEST_F(Bridge, ValueRequestByIdsWaitsForBothIds) {
    knownStatus();
    bridge().GetValueFromServer();
    bridge().SetOptionID(10);
    bridge().GetValueFromServer();
    EXPECT_TRUE(calls().empty()) << "nothing is sent before both ids are set";
    EXPECT_EQ(bridge().status(), "Kliknut je HideBanner");
    bridge().SetFieldID(83);
    bridge().GetValueFromServer();
    const auto made = calls();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].args, (std::vector<HostArg>{std::string("10"), std::string("83")}));
}

// A bound message carries either a number or a string, and the type of the argument selects the
// form of ShowBanner. With 4 the host gets no argument and nothing is logged; with "cms_banner"
// the string is passed on and one line is logged.
TEST_F(Bridge, ABannerBoundByNameSendsTheActionOnlyWhenGivenOne) {
    struct Case {
        const char* name;
        MessageArg arg;
        bool logged;
        std::vector<HostArg> args;
    };
    const Case cases[] = {
        {.name = "a number", .arg = MessageArg{4}, .logged = false, .args = {}},
        {.name = "an action",
         .arg = MessageArg{std::string("cms_banner")},
         .logged = true,
         .args = {std::string("cms_banner")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        knownStatus();
        // Sent by name through the object, since a direct call would choose the overload at
        // compile time and bypass the message table.
        world.at("TavorindCMS").sendMessage("ShowBanner", c.arg);
        EXPECT_EQ(bridge().status(), "Kliknut je ShowBanner");
        EXPECT_EQ(Log::take().size(), c.logged ? 1u : 0u);
        const auto made = calls();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].method, "showBanner");
        EXPECT_EQ(made[0].args, c.args);
    }
}

// The message is accepted but leaves all three traces as they were: no host call, no log line and
// the old status.
TEST_F(Bridge, ShowVideoAdDoesNothing) {
    knownStatus();
    world.at("TavorindCMS").sendMessage("ShowVideoAd", MessageArg{3});
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(Log::take().empty());
    EXPECT_EQ(bridge().status(), "Kliknut je HideBanner");
}

struct Notice {
    const char* notice;
    std::string arg;
    // An empty optional demands an empty log, which differs from logging the unchanged status
    // again.
    std::optional<std::string> logged; // the line logged, or nothing logged
    std::string status;                // status afterwards
};

// The status that knownStatus() leaves behind, used in rows where the notice must not alter it.
constexpr const char* before = "Kliknut je HideBanner";

// Two kinds of rejected input behave differently. An unknown word in a readable notice, such as
// "ready" in lower case, keeps the old status but logs it once more. A notice with missing parts,
// such as "Ready" without "#" and a name, keeps the status and logs nothing.
TEST_F(Bridge, NoticesBuildTheirStatusLinesAndIgnoreWhatTheyCannotRead) {
    // Parts are separated by "#", so "3#8#blue" reads as option 3, field 8 and value "blue", while
    // "3#8" lacks its value and is ignored. Returned values are stored without logging, and their
    // wording depends on the id pair: 10 with 83, 10 with 102 and 12 with 100 are known, but 12
    // with 83 changes nothing. Times must match the dotted form completely and name a real day, so
    // a trailing space or a thirty-first of February is refused; an accepted date is written back
    // with slashes.
    const Notice notices[] = {
        {.notice = "VideoADAlert", .arg = "Ready", .logged = "VIDEO IS READY", .status = "VIDEO IS READY"},
        {.notice = "VideoADAlert",
         .arg = "NotReady",
         .logged = "Video nije dostupan",
         .status = "Video nije dostupan"},
        {.notice = "VideoADAlert",
         .arg = "Started",
         .logged = "VIDEO AD STARTED",
         .status = "VIDEO AD STARTED"},
        {.notice = "VideoADAlert", .arg = "Ended", .logged = "VIDEO AD ENDED", .status = "VIDEO AD ENDED"},
        {.notice = "VideoADAlert",
         .arg = "Reward",
         .logged = "Dobio si nagradu od XXX coin-a",
         .status = "Dobio si nagradu od XXX coin-a"},
        {.notice = "VideoADAlert", .arg = "ready", .logged = before, .status = before},
        {.notice = "isActionLoadedResult",
         .arg = "Ready#cms_video_reward",
         .logged = "Action sa imenom: cms_video_reward je dostupan",
         .status = "Action sa imenom: cms_video_reward je dostupan"},
        {.notice = "isActionLoadedResult",
         .arg = "NotReady#cms_app_exit",
         .logged = "Action sa imenom: cms_app_exit nije dostupan",
         .status = "Action sa imenom: cms_app_exit nije dostupan"},
        {.notice = "isActionLoadedResult", .arg = "Maybe#cms_app_exit", .logged = before, .status = before},
        {.notice = "isActionLoadedResult", .arg = "Ready", .logged = std::nullopt, .status = before},
        {.notice = "isActionLoadedResult", .arg = "", .logged = std::nullopt, .status = before},
        {.notice = "InterstitialStatus",
         .arg = "Ready#5",
         .logged = "Interstitial sa ID-jem: 5 je dostupan",
         .status = "Interstitial sa ID-jem: 5 je dostupan"},
        {.notice = "InterstitialStatus",
         .arg = "NotReady#5",
         .logged = "Interstitial sa ID-jem: 5 nije dostupan",
         .status = "Interstitial sa ID-jem: 5 nije dostupan"},
        {.notice = "InterstitialStatus", .arg = "NotReady", .logged = std::nullopt, .status = before},
        {.notice = "ValueFromServer",
         .arg = "3#8#blue",
         .logged = "Procitana vrednost za option:3 i field:8 sa servera je: blue",
         .status = "Procitana vrednost za option:3 i field:8 sa servera je: blue"},
        {.notice = "ValueFromServer", .arg = "3#8", .logged = std::nullopt, .status = before},
        {.notice = "ValueFromServer", .arg = "", .logged = std::nullopt, .status = before},
        {.notice = "ReturnedValueFromServer",
         .arg = "5#10#83",
         .logged = std::nullopt,
         .status = "Procitana vrednost 1 sa servera je: 5 , za optionID: 10 , za fieldID: 83"},
        {.notice = "ReturnedValueFromServer",
         .arg = "6#10#102",
         .logged = std::nullopt,
         .status = "Procitana vrednost 2 sa servera je: 6 , za optionID: 10 , za fieldID: 102"},
        {.notice = "ReturnedValueFromServer",
         .arg = "7#12#100",
         .logged = std::nullopt,
         .status = "7 , optionID: 12 , fieldID: 100"},
        {.notice = "ReturnedValueFromServer", .arg = "7#12#83", .logged = std::nullopt, .status = before},
        {.notice = "ReturnedValueFromServer", .arg = "7#12", .logged = std::nullopt, .status = before},
        {.notice = "CurrentTime",
         .arg = "31.12.2026 23:59:58",
         .logged = "Trenutno vreme na serveru je: 31/12/2026 23:59:58",
         .status = "Trenutno vreme na serveru je: 31/12/2026 23:59:58"},
        {.notice = "CurrentTime", .arg = "2026-12-31 23:59:58", .logged = std::nullopt, .status = before},
        {.notice = "CurrentTime", .arg = "31.02.2026 10:00:00", .logged = std::nullopt, .status = before},
        {.notice = "CurrentTime", .arg = "31.12.2026 23:59:58 ", .logged = std::nullopt, .status = before},
        {.notice = "CurrentTime", .arg = "", .logged = std::nullopt, .status = before},
        {.notice = "BannerAlert",
         .arg = "Unavailable",
         .logged = "Banner unavailable!",
         .status = "Banner unavailable!"},
        {.notice = "BannerAlert", .arg = "maybe", .logged = before, .status = before},
        {.notice = "onCMSReady", .arg = "yes", .logged = before, .status = before},
    };
    for (const Notice& n : notices) {
        // Names both the notice and its argument, because the same notice appears in many rows.
        SCOPED_TRACE(std::string(n.notice) + " \"" + n.arg + "\"");
        knownStatus();
        // Through the host's own path: queued and delivered at the start of the next frame.
        world.engine().postHostMessage({"TavorindCMS", n.notice, n.arg});
        world.step();
        EXPECT_EQ(bridge().status(), n.status);
        EXPECT_EQ(Log::take(), n.logged ? std::vector<std::string>{*n.logged} : std::vector<std::string>{});
        // No row sends "true" to onCMSReady or "Ready" to BannerAlert, so both flags must stay
        // false through the whole table.
        EXPECT_FALSE(TavorindCMS::cmsReady);
        EXPECT_FALSE(TavorindCMS::bannerReady);
    }
}

// Handlers are called directly here, so each answer takes effect at once and its log can be taken
// without stepping a frame.
TEST_F(Bridge, ReadinessFlagsFollowOnlyTheirOwnAnswers) {
    TavorindCMS& b = bridge();
    b.onCMSReady("true");
    EXPECT_TRUE(TavorindCMS::cmsReady);
    EXPECT_EQ(Log::take(), std::vector<std::string>{"CMS je inicijalizovan :)"});
    // The flag is already true and the expected line is already the status, so this shows that the
    // capitalised answer neither clears the flag nor changes the line.
    b.onCMSReady("TRUE");
    EXPECT_TRUE(TavorindCMS::cmsReady);
    EXPECT_EQ(Log::take(), std::vector<std::string>{"CMS je inicijalizovan :)"}) << "the same line again";
    // This flag goes both ways, in contrast to the banner flag below, which an "Unavailable"
    // answer leaves set.
    b.onCMSReady("false");
    EXPECT_FALSE(TavorindCMS::cmsReady);
    EXPECT_EQ(b.status(), "Doslo je do greske, CMS jos uvek nije inicijalizovan!");

    b.BannerAlert("Ready");
    EXPECT_TRUE(TavorindCMS::bannerReady);
    EXPECT_EQ(b.status(), "Banner ready!");
    b.BannerAlert("Unavailable");
    EXPECT_TRUE(TavorindCMS::bannerReady) << "an unavailable banner does not clear the flag";
    EXPECT_EQ(b.status(), "Banner unavailable!");
}

// Feeds malformed text to nine real handlers and one name that does not exist. The ten names with
// nine strings each make ninety messages, and one more goes to an object that is not in the scene;
// a single step must deliver them all without an exception.
TEST_F(Bridge, NothingTheHostSendsCanBreakTheBridge) {
    const char* names[] = {"onCMSReady",     "ValueFromServer",      "BannerAlert",
                           "RewardFinished", "isActionLoadedResult", "CurrentTime",
                           "VideoADAlert",   "InterstitialStatus",   "ReturnedValueFromServer",
                           "NoSuchNotice"};
    // The samples cover missing parts, runs of separators, very long text, bytes that are not
    // valid UTF-8 and a time with the right shape but impossible numbers. The explicit length of 3
    // keeps the zero byte and the "b" after it, which a plain literal would lose.
    const std::string junk[] = {"",
                                "#",
                                "###",
                                "#####",
                                std::string(10000, '#'),
                                std::string(5000, 'x'),
                                std::string("a\0b", 3),
                                "99.99.9999 99:99:99",
                                "\xff\xfe#\x01"};
    for (const char* name : names)
        for (const std::string& arg : junk)
            world.engine().postHostMessage({"TavorindCMS", name, arg});
    world.engine().postHostMessage({"Nobody", "RewardFinished", "10"});
    EXPECT_NO_THROW(world.step());
    // Neither flag may be raised by text that merely reaches the right handler.
    EXPECT_FALSE(TavorindCMS::cmsReady);
    EXPECT_FALSE(TavorindCMS::bannerReady);
}

// The amount in the notice affects only the status text; the credit comes from the game's own
// setting. With 250 the text gains the amount, and with an empty string it ends after the first
// part, trailing space included.
TEST_F(Bridge, AFinishedVideoCreditsTheVideoPriceAndStoresIt) {
    struct Case {
        const char* name;
        std::string amount;
        std::string status;
    };
    const Case cases[] = {
        {"an amount", "250", "Reward finnished Nagrade : 250"},
        {"no amount", "", "Reward finnished "},
    };
    GeneralSettings::totalCoins = 1000;
    // Carried across the rows, so the second video must add to the first one's total and not start
    // from 1000 again.
    int expected = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.engine().postHostMessage({"TavorindCMS", "RewardFinished", c.amount});
        world.step();
        // Read from the setting instead of written as a number, so a change of the video price
        // does not break the test.
        expected += GeneralSettings::coinsForVideo;
        EXPECT_EQ(GeneralSettings::totalCoins, expected) << "the credit ignores the service's amount";
        EXPECT_EQ(committedCoins(), expected) << "the new total is saved at once";
        EXPECT_EQ(bridge().status(), c.status);
        EXPECT_EQ(Log::take(), std::vector<std::string>{c.status});
    }
}

TEST_F(Bridge, AFinishedVideoOnAHugeStoredTotalStopsAtTheLargestTotal) {
    // One below the largest int, so a price of two or more would overflow if simply added. The
    // total must stop at the limit, and the capped value must also be the one saved.
    GeneralSettings::totalCoins = std::numeric_limits<int>::max() - 1;
    bridge().RewardFinished("");
    EXPECT_EQ(GeneralSettings::totalCoins, std::numeric_limits<int>::max());
    EXPECT_EQ(committedCoins(), std::numeric_limits<int>::max());
}

TEST_F(Bridge, AFinishedVideoShowsTheVideoNoticeWhereThePopupManagerIs) {
    // The object's name is what leads the bridge to the probe; the probe's own type is unknown to
    // it.
    auto& probe = world.engine().createObject("MainMenuPopupManager")->add<ShopNoticeProbe>();
    bridge().RewardFinished("5");
    // Exactly one notice with mode 2 is expected, so the amount "5" must not be passed on as the
    // mode.
    EXPECT_EQ(probe.shown, std::vector<int>{2});
}

// Follows a lock request from the host through the queue to the input wrapper: each notice has an
// empty argument and acts only once the step delivers it.
TEST_F(Bridge, InteractionNoticesSwitchTheInputLock) {
    EventSystem* system = world.at("EventSystem").get<EventSystem>();
    world.engine().postHostMessage({"TavorindCMS", "TurnOffUserInteraction", ""});
    world.step();
    EXPECT_TRUE(Input::overRideNeeded);
    // Checked besides the flag because the lock has two effects, and a handler that set only the
    // flag would leave the event system running.
    EXPECT_FALSE(system->enabled());
    EXPECT_EQ(Log::take(), std::vector<std::string>{"TurnOffUserInteraction"});
    world.engine().postHostMessage({"TavorindCMS", "TurnOnUserInteraction", ""});
    world.step();
    EXPECT_FALSE(Input::overRideNeeded);
    EXPECT_TRUE(system->enabled());
    // Being enabled is not enough: the restored system must also be the current one again.
    EXPECT_EQ(EventSystem::current(world.engine()), system);
    EXPECT_EQ(Log::take(), std::vector<std::string>{"TurnOnUserInteraction"});
}

} // namespace
