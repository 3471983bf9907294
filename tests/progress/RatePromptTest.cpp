/*
 * Checks the traffic between the progress holder and the host app around the rating dialog.
 * Outgoing calls are recorded by the engine and read back with takeHostCalls(), which also empties
 * the record; a host that fails is put in with setHost() to see that the failure ends as a log
 * line. Answers from the host travel the other way, as posted messages that take effect with the
 * next step(). Most tests empty the calls or the log just before the action they check.
 */
#include "ProgressFixture.hpp"

#include "platform/Button.hpp"
#include "platform/EventSystem.hpp"
#include "platform/Log.hpp"

using namespace reef;
using namespace reef::test;
using GS = GeneralSettings;

namespace {

struct RatePrompt : ProgressTest {
    /// Host calls made since the last look, by method name.
    std::vector<HostCallRecord> calls() { return world.engine().takeHostCalls(); }
    // Given to the engine to play a host that cannot be reached: each call then ends in an "Error
    // contacting Android" line.
    NoHost noHost;
};

} // namespace

TEST_F(RatePrompt, ARatingTheHostTookIsRecorded) {
    GS& gs = boot();
    GS::ShouldShowRateDialog = true;
    // Throws away the calls made during the start-up, so that exactly one is left to count.
    calls();
    gs.ShowRateDialog(4);
    auto made = calls();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].method, "RateApp");
    EXPECT_EQ(made[0].args, (std::vector<HostArg>{4}));
    EXPECT_EQ(GS::RatedApp, 1);
    EXPECT_EQ(committedInt("RATED_APP"), 1);
    EXPECT_EQ(committedInt("LAST_DAY"), 0);
    EXPECT_FALSE(GS::ShouldShowRateDialog);
}

TEST_F(RatePrompt, ARatingWithoutTheHostIsLoggedAndNotRecorded) {
    GS& gs = boot();
    world.engine().setHost(&noHost);
    GS::ShouldShowRateDialog = true;
    // A day other than the 0 of a fresh start, so the stored LAST_DAY shows that it came from this
    // call.
    GS::CurrentDay = 12;
    Log::take();
    gs.ShowRateDialog(5);
    EXPECT_EQ(Log::take(), (std::vector<std::string>{"Error contacting Android, RateApp"}));
    EXPECT_EQ(GS::RatedApp, 0);
    // -999 is what committedInt answers when there is no such key.
    EXPECT_EQ(committedInt("RATED_APP"), -999) << "nothing recorded";
    EXPECT_EQ(committedInt("LAST_DAY"), 12) << "the day was written before the host call";
    EXPECT_FALSE(GS::ShouldShowRateDialog);
}

TEST_F(RatePrompt, OnlyAPlainNoIsAFinalRefusalAndTheHostHearsEveryAnswer) {
    struct Case {
        const char* state;
        bool hostThere;
        int rated;
    };
    // The comparison is exact: "No" and "no " do not count as a refusal. A plain "no" is stored
    // even when the host cannot be reached, unlike a rating, which needs the host to take it.
    const Case cases[] = {{"no", true, 1},  {"No", true, 0},  {"yes", true, 0}, {"", true, 0},
                          {"no ", true, 0}, {"no", false, 1}, {"x", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.state + "\"" + (c.hostThere ? "" : " without the host"));
        TestWorld fresh; // each answer on a store of its own
        fresh.addScene("JSMainMenu", nlohmann::json::array(), 1);
        if (!c.hostThere)
            fresh.engine().setHost(&noHost);
        fresh.loadScene("Startup",
                        nlohmann::json::array(
                            {{{"name", "GeneralSettings"},
                              {"components", nlohmann::json::array({{{"type", "GeneralSettings"}}})}}}));
        fresh.engine().takeHostCalls();
        Log::take();
        // Sent by method name with a text argument, the way a message from the host arrives, so
        // the name lookup is tested too.
        fresh.at("GeneralSettings").sendMessage("DontRateDialog", MessageArg{std::string(c.state)});
        EXPECT_EQ(GS::RatedApp, c.rated);
        EXPECT_EQ(fresh.prefs.getInt("RATED_APP", 0), c.rated);
        EXPECT_TRUE(fresh.prefs.pending().empty());
        auto made = fresh.engine().takeHostCalls();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].method, "DontRateApp");
        EXPECT_TRUE(made[0].args.empty());
        EXPECT_EQ(Log::contains("Error contacting Android, DontRateApp"), !c.hostThere);
    }
}

TEST_F(RatePrompt, OnlinePreciselyForYES) {
    boot();
    struct Case {
        const char* answer;
        bool online;
    };
    const Case cases[] = {{"YES", true}, {"yes", false},  {"", false},
                          {"NO", false}, {"YES ", false}, {"YES", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Starts from the opposite value, so an answer that is ignored fails the check.
        GS::hasInternetConnection = !c.online;
        // The host's answers arrive as messages to the holder at the start of the next frame.
        world.engine().postHostMessage({"GeneralSettings", "HasInternetConnection", c.answer});
        world.step();
        EXPECT_EQ(GS::hasInternetConnection, c.online);
    }
}

TEST_F(RatePrompt, TheHintEventCarriesTheUserId) {
    GS& gs = boot();
    calls();
    gs.HintForFlurry();
    auto made = calls();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].method, "HintForFlurry");
    // The id sent when the store holds none.
    EXPECT_EQ(made[0].args, (std::vector<HostArg>{std::string("no_user")}));

    world.engine().setHost(&noHost);
    Log::take();
    gs.HintForFlurry();
    EXPECT_EQ(Log::take(), (std::vector<std::string>{"Error contacting Android, HintForFlurry"}));
}

TEST_F(RatePrompt, WhateverTheHostThrowsIsLoggedAndSwallowed) {
    // A host whose failure is not one of the standard errors.
    struct OddHost : NativeHost {
        // An int is not a std::exception, so a handler for that type alone would let it through.
        void call(const std::string&, const std::vector<HostArg>&) override { throw 42; }
    } odd;
    GS& gs = boot();
    world.engine().setHost(&odd);
    struct Case {
        const char* line;
        void (*call)(GS&);
    };
    const Case cases[] = {
        {"Error contacting Android, RateApp", [](GS& g) { g.ShowRateDialog(3); }},
        {"Error contacting Android, DontRateApp", [](GS& g) { g.DontRateDialog("later"); }},
        {"Error contacting Android, HintForFlurry", [](GS& g) { g.HintForFlurry(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Log::take();
        EXPECT_NO_THROW(c.call(gs));
        EXPECT_EQ(Log::take(), (std::vector<std::string>{c.line}));
    }
    // The rating of 3 failed before it could be recorded, and "later" is no refusal, so neither
    // leaves a mark.
    EXPECT_EQ(GS::RatedApp, 0);
}

TEST_F(RatePrompt, TheHostClosesTheRatePanelAsIfThePlayerPressedClose) {
    boot();
    // Lets the switch to the main menu happen now; still pending, it would replace the game scene
    // loaded below.
    world.step();
    world.addScene(
        "JSGame",
        nlohmann::json::array(
            {{{"name", "EventSystem"}, {"components", nlohmann::json::array({{{"type", "EventSystem"}}})}},
             {{"name", "PanelRate"},
              {"children", nlohmann::json::array(
                               {{{"name", "PopUpShop"},
                                 {"children", nlohmann::json::array(
                                                  {{{"name", "CloseButton"},
                                                    {"components", nlohmann::json::array(
                                                                       {{{"type", "Button"}}})}}})}}})}}}),
        2);
    world.engine().loadSceneNow("JSGame");
    int closes = 0;
    // Counts real presses of the button, so the holder has to go through the button's listeners
    // and not just hide the panel.
    world.at("PanelRate/PopUpShop/CloseButton").get<Button>()->addListener([&] { ++closes; });

    world.engine().postHostMessage({"GeneralSettings", "CloseRateDialog", ""});
    world.step();
    EXPECT_EQ(closes, 1);

    // The button still exists under the hidden panel, so being found by its path is not enough to
    // be pressed.
    world.at("PanelRate").setActive(false);
    Log::take();
    world.engine().postHostMessage({"GeneralSettings", "CloseRateDialog", ""});
    world.step();
    EXPECT_EQ(closes, 1) << "a hidden panel has nothing to close";
    EXPECT_TRUE(Log::contains("CloseRateDialog: no rate panel close control to press"));
}
