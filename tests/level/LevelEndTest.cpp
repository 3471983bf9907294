/*
 * Plays levels to their end on a test rig and pins down what follows a win, a loss, a rating, a
 * pause and the ways out of the level. A typical test steps past the task window, sets the
 * controller's clock by hand, then presses the hidden copies or drains the time. Results are read
 * from the static `GeneralSettings` values, the committed prefs and the recorded probe calls.
 * `takeCalls` hands over the calls recorded since it was last used, so its position decides what a
 * later check covers. Frames last 0.02 s, and delays are checked just short of their end and just
 * past it.
 */
#include "LevelFixture.hpp"

#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Rigidbody2D.hpp"

#include <limits>

namespace reef::test {
namespace {

using LevelEnd = LevelFixture;

// Presses all hidden copies within one frame, so the clock cannot run between the finds, and then
// steps a single frame. Callers therefore see the state right after the win, well before the
// panel's half second is up.
void findAll(LevelFixture& f) {
    for (SceneObject* h : f.hiddenCopies())
        f.w.engine().pressObject(h);
    f.w.step();
}

TEST_F(LevelEnd, WinPaysAtOnceAndOpensThePanelHalfASecondLater) {
    startLevel({.coins = 1000});
    skipTask();
    // Two stars held: the third went below 85 % of the time.
    gc->timeLeft = 24.7f;
    // Stars are judged while the clock runs, so a frame has to pass before the count drops to two.
    // It also takes the clock from 24.7 to about 24.68.
    w.step();
    ASSERT_EQ(gc->starsWon, 2);
    // Drops the calls made so far, so that the empty list expected after the find speaks for the
    // find alone.
    takeCalls();
    findAll(*this);

    // The score is the time left cut to whole seconds, not rounded: about 24.68 gives 24, and 24 *
    // 500 makes 12000 points.
    EXPECT_EQ(gc->totalScore, 24);
    EXPECT_FALSE(gc->timeUpOn);
    EXPECT_TRUE(gc->isPaused);
    EXPECT_EQ(GeneralSettings::currentPoints, 24 * 500);
    // The 200 coins are added to the starting 1000 and committed before the panel opens, so the
    // payment does not depend on the panel being reached.
    EXPECT_EQ(GeneralSettings::totalCoins, 1200);
    EXPECT_EQ(w.prefs.committed().at("TOTAL_COINS_PREF"), PrefValue{1200}) << "stored and saved at the find";
    EXPECT_EQ(GeneralSettings::currentGold, 200);
    EXPECT_EQ(text("Canvas/HUD/CoinsText"), "1200");
    EXPECT_FALSE(w.at("Canvas/WinnerPanel").activeSelf());
    EXPECT_EQ(GeneralSettings::World1Stars[0], 0) << "the level state waits for the panel";
    EXPECT_TRUE(takeCalls().empty());

    w.step(23); // 0.46 s after the find
    EXPECT_FALSE(w.at("Canvas/WinnerPanel").activeSelf());
    // 23 and 3 frames make 0.52 s, so the two checks enclose the half-second delay.
    w.step(3);
    EXPECT_TRUE(w.at("Canvas/WinnerPanel").activeSelf());
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{"Canvas.ShowMenu WinnerPanel", "TavorindCMS.ShowBanner cms_banner",
                                        "WinnerPanel.PlayStarsCoroutine 2"}));
    // Level n sits at index n - 1. The level just won takes its two stars, and level 2 goes from
    // -1, closed, to 0, open without stars.
    EXPECT_EQ(GeneralSettings::World1Stars[0], 2);
    EXPECT_EQ(GeneralSettings::World1Stars[1], 0) << "the next level opens";
    // A world is stored as one string of its level states in order, joined with '#', so this
    // comparison would also catch a change to a level that should have stayed closed.
    EXPECT_EQ(w.prefs.committed().at("FIRST_WORLD_LEVELS"),
              PrefValue{std::string(
                  "2#0#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1")});
    for (SceneObject* c : edgeTop().children())
        EXPECT_NE(c->get<Rigidbody2D>(), nullptr) << "what is left is thrown off";
    // 160 frames are 3.2 s, just beyond the delay after which the copies are removed.
    w.step(160);
    EXPECT_EQ(edgeTop().childCount(), 0u) << "cleared copies are gone 3 s later";
}

TEST_F(LevelEnd, WinInTheLastSecondStillScoresOne) {
    startLevel();
    skipTask();
    gc->timeLeft = 0.3f;
    // Pausing keeps the 0.3 s from running down in the frame that `findAll` steps. Cut to whole
    // seconds, 0.3 would score 0, so the expected 1 shows that a win is lifted to at least one.
    gc->PauseTimer();
    findAll(*this);
    EXPECT_EQ(gc->totalScore, 1);
    EXPECT_EQ(gc->starsWon, 3) << "the clock was paused, so no star went";
}

TEST_F(LevelEnd, RewardOnAHugeStoredTotalSaturates) {
    // With only 10 coins of room, a plain addition of the reward would overflow a signed int. The
    // total has to stop at the largest int, in memory and in the store alike.
    startLevel({.coins = std::numeric_limits<int>::max() - 10});
    skipTask();
    findAll(*this);
    EXPECT_EQ(GeneralSettings::totalCoins, std::numeric_limits<int>::max());
    EXPECT_EQ(w.prefs.committed().at("TOTAL_COINS_PREF"), PrefValue{std::numeric_limits<int>::max()});
}

TEST_F(LevelEnd, LossOpensThePanelAndCountsTheAdvertAfterItsClip) {
    startLevel();
    skipTask();
    // The name is what matters here, not the template: a renamed Crab stands for the hint marker
    // that a loss has to clear away.
    w.engine().instantiate(w.engine().templateNamed("Crab"), Vec3{}, Vec3{})->name = "HintCircle(Clone)";
    const int before = GeneralSettings::interstitialCounter;
    // The whole store is kept for comparison, so a loss that wrote to any key would show.
    const auto storedBefore = w.prefs.committed();
    takeCalls();
    // The loss runs inside this call: the flag, the panel and the probe calls are all checked
    // before another frame is stepped.
    gc->ChangeTimer(-100);
    EXPECT_TRUE(gc->timeUpOn);
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{"Canvas.ShowMenu LoserPanel", "TavorindCMS.ShowBanner cms_banner"}));
    EXPECT_TRUE(w.at("Canvas/LoserPanel").activeSelf());
    w.step();
    EXPECT_EQ(w.engine().find("HintCircle(Clone)"), nullptr);
    // Together with the frame above this makes 23 frames, and the next three reach 0.52 s, so the
    // counter has to rise between those two points.
    w.step(22);
    EXPECT_EQ(GeneralSettings::interstitialCounter, before) << "0.46 s: the loss clip still plays";
    w.step(3);
    EXPECT_EQ(GeneralSettings::interstitialCounter, before + 1);
    EXPECT_EQ(w.prefs.committed(), storedBefore) << "a loss stores nothing";
    EXPECT_EQ(GeneralSettings::World1Stars[1], -1);
}

TEST_F(LevelEnd, InterstitialOnlyWhenTheCounterEqualsTheRate) {
    startLevel();
    // The rate here is 2, which makes 3 the telling value: a counter already past the rate must
    // not trigger, because the rule is equality and not "at least".
    for (int counter : {0, 1, 3}) {
        SCOPED_TRACE(counter);
        GeneralSettings::interstitialCounter = counter;
        gc->ShowInterstitial();
        EXPECT_EQ(GeneralSettings::interstitialCounter, counter);
    }
    takeCalls();
    GeneralSettings::interstitialCounter = 2;
    gc->ShowInterstitial();
    // A match starts the count again from 0.
    EXPECT_EQ(GeneralSettings::interstitialCounter, 0);
    EXPECT_TRUE(Log::contains("OPALI INTERSITTLAL"));
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"TavorindCMS.StartCMSAction cms_level_end"}));
}

TEST_F(LevelEnd, RatePanelClosesAfterItsClipAndPassesRealRatingsOn) {
    startLevel();
    w.engine().takeHostCalls();
    gc->CloseRatePanel(0);
    EXPECT_TRUE(w.engine().takeHostCalls().empty()) << "closing without a rating asks nothing";
    EXPECT_TRUE(w.at("Canvas/RatePanel").get<Animation>()->isPlaying("ShopPopUpOut"));
    // 14 frames are 0.28 s and 17 are 0.34 s, which encloses the end of the clip. Hiding the panel
    // any sooner would cut the clip off.
    w.step(14);
    EXPECT_TRUE(w.at("Canvas/RatePanel").activeSelf());
    w.step(3);
    EXPECT_FALSE(w.at("Canvas/RatePanel").activeSelf());
    // The first close left the panel inactive, so it is switched on again before a close that
    // carries a rating.
    w.at("Canvas/RatePanel").setActive(true);
    gc->CloseRatePanel(4);
    auto calls = w.engine().takeHostCalls();
    ASSERT_FALSE(calls.empty());
}

TEST_F(LevelEnd, NoviToggleFlipsThePauseAndTheBanner) {
    startLevel();
    skipTask();
    takeCalls();
    gc->NoviToggle();
    EXPECT_TRUE(gc->isPaused);
    gc->NoviToggle();
    EXPECT_FALSE(gc->isPaused);
    // Both toggles are read as one list, so their order counts too: pausing shows the banner and
    // resuming hides it.
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{"TavorindCMS.ShowBanner cms_banner", "TavorindCMS.HideBanner"}));
    gc->ToggleOptions();
    EXPECT_TRUE(gc->isPaused);
}

TEST_F(LevelEnd, ClearingAnEmptyPlayAreaDoesNothing) {
    startLevel({.withEdges = false});
    // The level starts without its edges, so the field is pointed by hand at a parent that exists
    // but has no children.
    gc->edgeTop = &w.at("GCIcons/PlayArea/edgeTop");
    gc->ClearObjects();
    EXPECT_EQ(edgeTop().childCount(), 0u);
}

// --- mends: an ended attempt ignores what still arrives ---

TEST_F(LevelEnd, WrongPressAfterAWinCannotRunTheLoss) {
    startLevel();
    skipTask();
    gc->timeLeft = 0.5f;
    findAll(*this);
    // Half a second is left, so a wrong press that still cost time could run the clock out. The
    // unchanged value shows that neither this message nor the frame stepped after the win took
    // anything.
    w.at("GCIcons").sendMessage("Error");
    EXPECT_FALSE(gc->timeUpOn);
    EXPECT_FLOAT_EQ(gc->timeLeft, 0.5f);
    w.step(30);
    EXPECT_TRUE(w.at("Canvas/WinnerPanel").activeSelf());
    EXPECT_FALSE(w.at("Canvas/LoserPanel").activeSelf());
}

TEST_F(LevelEnd, FindOnAFallingCopyAfterALossIsNotAWin) {
    startLevel();
    skipTask();
    // The list is taken before the loss, so the presses below land on the very copies that the
    // loss throws off. No frame passes in between, so they still exist.
    auto hidden = hiddenCopies();
    gc->ChangeTimer(-100);
    for (SceneObject* h : hidden)
        w.engine().pressObject(h);
    // 40 frames are 0.8 s, long enough for a win panel to have opened if one of the finds had
    // counted.
    w.step(40);
    EXPECT_EQ(gc->foundObjects, 0);
    EXPECT_TRUE(gc->timeUpOn);
    EXPECT_FALSE(w.at("Canvas/WinnerPanel").activeSelf());
    EXPECT_EQ(GeneralSettings::World1Stars[1], -1);
}

TEST_F(LevelEnd, HintAfterTheLastFindTakesNoCoins) {
    startLevel({.coins = 2000});
    skipTask();
    findAll(*this);
    // Read after the win, because the win itself pays coins and the balance is no longer 2000.
    const int coins = GeneralSettings::totalCoins;
    gc->ShowHint();
    EXPECT_EQ(GeneralSettings::totalCoins, coins);
}

TEST_F(LevelEnd, UnpausingAFinishedAttemptLeavesTheClockStill) {
    startLevel();
    skipTask();
    findAll(*this);
    gc->StartTimer();
    const float left = gc->timeLeft;
    // A running clock would lose 2 s over these 100 frames, so the exact comparison leaves no room
    // for even one tick.
    w.step(100);
    EXPECT_EQ(gc->timeLeft, left);
    EXPECT_FALSE(gc->timeUpOn);
}

// --- leaving ---

struct LeaveCase {
    const char* name;
    int world, level;
    bool done, nextOpen, lost;
    std::string scene;              ///< Scene requested ("" none).
    int levelAfter;                 ///< GeneralSettings::levelNumber afterwards.
    std::vector<std::string> calls; ///< Probe calls.
    bool nextWorldOpened;           ///< First level of world + 1 open afterwards.
};

// Must run after the level has started and before the operation under test. `done` gives two stars
// to each level of `world`; otherwise its states stay as they are. Only the first level of the
// following world is written, since that entry alone says whether the world is open, and a world
// without a successor is skipped by the null check.
void prepareProgress(int world, bool done, bool nextOpen) {
    auto* stars = GeneralSettings::starsOf(world);
    if (done)
        std::fill(stars->begin(), stars->end(), 2);
    if (auto* next = GeneralSettings::starsOf(world + 1))
        (*next)[0] = nextOpen ? 0 : -1;
}

void runLeave(const LeaveCase& c, const char* op, const std::string& loadScene) {
    SCOPED_TRACE(std::string(c.name) + " / " + op);
    LevelRig f;
    f.startLevel({.world = c.world, .level = c.level});
    // The scenes to leave for hold just a marker object. The rig's own scene is called "Level", so
    // even a load of JSGame can be told from staying put.
    f.w.addScene("JSGame", nlohmann::json::array({{{"name", "LevelMarker"}}}), 2);
    f.w.addScene("JSMainMenu", nlohmann::json::array({{{"name", "MenuMarker"}}}), 1);
    prepareProgress(c.world, c.done, c.nextOpen);
    f.gc->timeUpOn = c.lost;
    f.takeCalls();
    f.w.at("GCIcons").sendMessage(op);
    EXPECT_EQ(GeneralSettings::levelNumber, c.levelAfter);
    EXPECT_EQ(f.takeCalls(), c.calls);
    // World 3 has no following world, so its `nextWorldOpened` is not looked at.
    if (c.world <= 2) {
        EXPECT_EQ(GeneralSettings::levelState(c.world + 1, 1) >= 0, c.nextWorldOpened);
    }
    // A load is only requested at this point and carried out by the step below, which is why the
    // old scene's panels can still be read here.
    EXPECT_EQ(f.w.engine().sceneLoadPending(), !loadScene.empty());
    if (!c.calls.empty()) {
        // The probe call starts with the panel's name: "NextWorldPanel.ShowWindow 1" gives
        // "Canvas/NextWorldPanel".
        const std::string panel = c.calls.front().substr(0, c.calls.front().find('.'));
        EXPECT_TRUE(f.w.at("Canvas/" + panel).activeSelf()) << "the notice window is activated";
    }
    f.w.step();
    EXPECT_EQ(f.w.engine().activeSceneName(), loadScene.empty() ? "Level" : loadScene);
}

TEST(LevelLeaving, NextLevelAndBackToMainFollowTheWorldGate) {
    // Completing a world counts at any level: with world 2 still closed, level 5 brings the notice
    // just as level 27 does, and the level number stays. Once world 2 is open, level 5 simply goes
    // on to 6. World 3 has nothing to open, so its notice waits for level 27.
    const LeaveCase cases[] = {
        {.name = "w1 l5 incomplete: next level",
         .world = 1,
         .level = 5,
         .done = false,
         .nextOpen = false,
         .lost = false,
         .scene = "JSGame",
         .levelAfter = 6,
         .calls = {},
         .nextWorldOpened = false},
        {.name = "w1 l5 complete, w2 open: next level",
         .world = 1,
         .level = 5,
         .done = true,
         .nextOpen = true,
         .lost = false,
         .scene = "JSGame",
         .levelAfter = 6,
         .calls = {},
         .nextWorldOpened = true},
        {.name = "w1 l5 complete, w2 locked: world entered",
         .world = 1,
         .level = 5,
         .done = true,
         .nextOpen = false,
         .lost = false,
         .scene = "",
         .levelAfter = 5,
         .calls = {"NextWorldPanel.ShowWindow 1"},
         .nextWorldOpened = true},
        {.name = "w1 l27 incomplete: try again",
         .world = 1,
         .level = 27,
         .done = false,
         .nextOpen = false,
         .lost = false,
         .scene = "",
         .levelAfter = 27,
         .calls = {"FailWorldPanel.showWindow 1"},
         .nextWorldOpened = false},
        {.name = "w1 l27 complete, w2 open: picker of world 2",
         .world = 1,
         .level = 27,
         .done = true,
         .nextOpen = true,
         .lost = false,
         .scene = "JSMainMenu",
         .levelAfter = 27,
         .calls = {},
         .nextWorldOpened = true},
        {.name = "w1 l27 complete, w2 locked: world entered",
         .world = 1,
         .level = 27,
         .done = true,
         .nextOpen = false,
         .lost = false,
         .scene = "",
         .levelAfter = 27,
         .calls = {"NextWorldPanel.ShowWindow 1"},
         .nextWorldOpened = true},
        {.name = "w2 l12 completes w2: world 3 entered",
         .world = 2,
         .level = 12,
         .done = true,
         .nextOpen = false,
         .lost = false,
         .scene = "",
         .levelAfter = 12,
         .calls = {"NextWorldPanel.ShowWindow 2"},
         .nextWorldOpened = true},
        {.name = "w3 l5: next level",
         .world = 3,
         .level = 5,
         .done = true,
         .nextOpen = false,
         .lost = false,
         .scene = "JSGame",
         .levelAfter = 6,
         .calls = {},
         .nextWorldOpened = false},
        {.name = "w3 l27 incomplete: try again",
         .world = 3,
         .level = 27,
         .done = false,
         .nextOpen = false,
         .lost = false,
         .scene = "",
         .levelAfter = 27,
         .calls = {"FailWorldPanel.showWindow 3"},
         .nextWorldOpened = false},
        {.name = "w3 l27 complete: the end",
         .world = 3,
         .level = 27,
         .done = true,
         .nextOpen = false,
         .lost = false,
         .scene = "",
         .levelAfter = 27,
         .calls = {"NextWorldPanel.ShowWindow 3"},
         .nextWorldOpened = false},
    };
    for (const LeaveCase& c : cases) {
        runLeave(c, "NextLevel", c.scene);
        // BackToMain differs from NextLevel only where play would go on: it then loads the menu,
        // yet the level number still moves on, from 5 to 6. Notices and the picker case are the
        // same for both.
        const std::string menu = c.scene == "JSGame" ? "JSMainMenu" : c.scene;
        runLeave(c, "BackToMain", menu);
    }
}

TEST(LevelLeaving, PickerOfTheNextWorldIsRequestedForTheMenu) {
    LevelRig f;
    f.startLevel({.world = 1, .level = 27});
    prepareProgress(1, true, true);
    f.gc->NextLevel();
    // `NextLevel` sets this itself, before the menu scene loads: world 1 plus one.
    EXPECT_EQ(GeneralSettings::loadLevelPicker, 2);
}

TEST(LevelLeaving, RestartOpensTheNextWorldOnlyAfterAWin) {
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "after a loss" : "after a win");
        LevelRig f;
        f.startLevel({.world = 1, .level = 27});
        f.w.addScene("JSGame", nlohmann::json::array({{{"name", "LevelMarker"}}}), 2);
        prepareProgress(1, true, false);
        f.gc->timeUpOn = lost;
        // This call is the restart: it requests a load and keeps level 27. World 1 is complete and
        // world 2 closed, so only `timeUpOn` decides whether world 2 opens.
        f.gc->StartPromotionPopup(0);
        EXPECT_TRUE(f.w.engine().sceneLoadPending());
        EXPECT_EQ(GeneralSettings::levelNumber, 27);
        EXPECT_EQ(GeneralSettings::levelState(2, 1) >= 0, !lost);
        EXPECT_TRUE(f.takeCalls().empty()) << "no notice on a restart";
    }
}

} // namespace
} // namespace reef::test
