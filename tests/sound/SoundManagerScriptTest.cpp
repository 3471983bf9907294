/*
 * Checks that the static play functions obey the sound and music switches and act on the sources
 * of the current scene. The fixture loads a holder with named child sources and steps once, which
 * fills the static handles; a test then sets a switch, calls a play function and looks at the
 * source's state or at the number of Play events. Switches and handles are static, so they are
 * shared beyond a single fixture object. The last test boots the shipped game instead of the small
 * scene.
 */
#include "sound/SoundManagerScript.hpp"
#include "progress/GeneralSettings.hpp"
#include "progress/SceneNames.hpp"
#include "support/TestGame.hpp"

#include "platform/AudioSource.hpp"

#include <gtest/gtest.h>

using namespace reef;
using namespace reef::test;
using GS = GeneralSettings;
using SMS = SoundManagerScript;

namespace {

// The order has to match refs in the first test, which pairs the two arrays by index. The strings
// are also the child names looked up under "Sounds/".
const char* const soundNames[] = {"Click",  "Error", "Find",  "Hint",  "Music",
                                  "TimeUp", "Win",   "Star1", "Star2", "Star3"};

/// A sound holder with its ten children, each with a one-second clip, plus a "GeneralSettings" object
/// for the switches.
struct GameSounds : ::testing::Test {
    void SetUp() override {
        world.engine().assets().addAudio({"tone", 1.0f});
        // Only Music uses this longer clip, so the track is still running after the half second or
        // full second that the music tests step through.
        world.engine().assets().addAudio({"track", 30.0f});
        nlohmann::json children = nlohmann::json::array();
        for (const char* name : soundNames)
            children.push_back(
                {{"name", name},
                 {"components",
                  nlohmann::json::array(
                      {{{"type", "AudioSource"},
                        {"clip", {{"audio", std::string(name) == "Music" ? "track" : "tone"}}}}})}});
        scene =
            nlohmann::json::array({{{"name", "Sounds"},
                                    {"components", nlohmann::json::array({{{"type", "SoundManagerScript"}}})},
                                    {"children", children}}});
        world.loadScene("Menu", scene);
        world.step(); // the holder takes its sources when the scene starts
        settings = &world.engine().createObject("GeneralSettings")->add<GS>();
        // Drops the events recorded during setup, so the first plays() call counts only what the
        // test itself started.
        world.engine().takeAudioEvents();
    }
    AudioSource& source(const char* name) {
        return *world.at(std::string("Sounds/") + name).get<AudioSource>();
    }
    // Taking the events also empties the queue, so each call counts the plays since the previous
    // one. Events of other kinds, such as those of a stop, are taken too but not counted.
    int plays() {
        int n = 0;
        for (const AudioEvent& e : world.engine().takeAudioEvents())
            n += e.kind == AudioEvent::Kind::Play ? 1 : 0;
        return n;
    }
    TestWorld world;
    // Kept as a member so that a test can load the same objects again under another scene name.
    nlohmann::json scene;
    GS* settings = nullptr;
};

} // namespace

TEST_F(GameSounds, TheHolderTakesEachSourceFromTheChildOfTheSameNameWhenItsSceneStarts) {
    const ObjectRef* refs[] = {&SMS::Click,  &SMS::Error, &SMS::Find,  &SMS::Hint,  &SMS::Music,
                               &SMS::TimeUp, &SMS::Win,   &SMS::Star1, &SMS::Star2, &SMS::Star3};
    for (std::size_t i = 0; i < std::size(refs); ++i) {
        SCOPED_TRACE(soundNames[i]);
        // Compares addresses: the handle must refer to the child object itself, not merely to one
        // with the same name.
        EXPECT_EQ(refs[i]->get(), &world.at(std::string("Sounds/") + soundNames[i]));
    }

    // A later scene's holder replaces them at its start, not at its creation.
    world.loadScene("Level", scene);
    EXPECT_FALSE(SMS::Click) << "the old scene's sources are gone and the new holder has not started";
    world.step();
    EXPECT_EQ(SMS::Click.get(), &world.at("Sounds/Click"));
}

TEST_F(GameSounds, EffectsFollowTheSoundSwitchAndDoNotRestart) {
    struct Case {
        const char* name;
        void (*play)();
    };
    const Case cases[] = {{"Error", &SMS::playErrorSound}, {"Find", &SMS::playFindSound},
                          {"Hint", &SMS::playHintSound},   {"TimeUp", &SMS::playTimeUpSound},
                          {"Win", &SMS::playWinSound},     {"Star1", &SMS::playStar1Sound},
                          {"Star2", &SMS::playStar2Sound}, {"Star3", &SMS::playStar3Sound}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GS::soundOn = 0;
        c.play();
        EXPECT_FALSE(source(c.name).isPlaying()) << "sound off: silent";
        GS::soundOn = 2;
        c.play();
        EXPECT_FALSE(source(c.name).isPlaying()) << "only 1 means on";

        GS::soundOn = 1;
        c.play();
        EXPECT_TRUE(source(c.name).isPlaying());
        EXPECT_EQ(plays(), 1);
        // Ten steps of 0.05 s reach 0.5 s of the one-second tone, so it is still playing. The
        // eleven steps further down bring it to 1.05 s, one step past the end, which leaves room
        // for rounding in the summed time.
        world.step(10, 0.05f);
        c.play();
        EXPECT_EQ(plays(), 0) << "still playing: not started again";
        world.step(11, 0.05f);
        c.play();
        EXPECT_EQ(plays(), 1) << "finished: plays again";
        source(c.name).stop();
    }
}

TEST_F(GameSounds, TheClickRestartsWhilePlaying) {
    SMS::playClickSound();
    // Only 0.2 s of the one-second tone has passed, so the second click meets a source that is
    // still playing. Two Play events and a start time equal to the current time show that it began
    // again, unlike the other effects.
    world.step(2, 0.1f);
    SMS::playClickSound();
    EXPECT_EQ(plays(), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(source("Click").startTime),
                    static_cast<float>(world.engine().time().time));
    GS::soundOn = 0;
    SMS::playClickSound();
    EXPECT_EQ(plays(), 0);
}

TEST_F(GameSounds, MusicFollowsTheMusicSwitchOnly) {
    GS::soundOn = 0;
    GS::musicOn = 0;
    SMS::playMusic();
    EXPECT_FALSE(source("Music").isPlaying());
    GS::musicOn = 1;
    SMS::playMusic();
    EXPECT_TRUE(source("Music").isPlaying()) << "sound off does not silence the music";
    world.step(5, 0.1f);
    SMS::playMusic();
    // This count covers the whole test: the call with the music switch off adds nothing, the first
    // audible one adds 1, and the call half a second later adds nothing.
    EXPECT_EQ(plays(), 1) << "a playing track is never restarted";
}

TEST_F(GameSounds, TheSwitchesFlipAndAreStored) {
    GS::soundOn = 1;
    settings->ToggleSound();
    EXPECT_EQ(GS::soundOn, 0);
    // The test makes no save call of its own, so the value can be found here only if ToggleSound
    // stored it.
    EXPECT_EQ(world.prefs.committed().at("GAME_SOUND"), PrefValue{0});
    settings->ToggleSound();
    EXPECT_EQ(GS::soundOn, 1);
    EXPECT_EQ(world.prefs.committed().at("GAME_SOUND"), PrefValue{1});
    // The toggle and the play functions read odd values differently. A 5 would keep effects
    // silent, since they need exactly 1, yet the toggle takes it as on and goes to 0.
    GS::soundOn = 5;
    settings->ToggleSound();
    EXPECT_EQ(GS::soundOn, 0) << "any value but 0 counts as on";

    // The switch is 0 here, so this call is silent; the next one, with the switch at 1, starts the
    // hint that the toggle must leave playing.
    SMS::playHintSound();
    GS::soundOn = 1;
    SMS::playHintSound();
    settings->ToggleSound();
    EXPECT_TRUE(source("Hint").isPlaying()) << "switching sound off stops nothing already playing";
}

TEST_F(GameSounds, TheMusicSwitchStopsAndStartsTheTrack) {
    GS::musicOn = 1;
    SMS::playMusic();
    // Moves the clock on by a second, so that a track started afresh can be told from one resumed
    // with its old start time.
    world.step(10, 0.1f);
    settings->ToggleMusic();
    EXPECT_EQ(GS::musicOn, 0);
    EXPECT_FALSE(source("Music").isPlaying()) << "stopped at once";
    EXPECT_EQ(world.prefs.committed().at("GAME_MUSIC"), PrefValue{0});
    world.engine().takeAudioEvents();

    settings->ToggleMusic();
    EXPECT_EQ(GS::musicOn, 1);
    EXPECT_TRUE(source("Music").isPlaying());
    EXPECT_EQ(source("Music").startTime, world.engine().time().time) << "from the beginning";
    EXPECT_EQ(world.prefs.committed().at("GAME_MUSIC"), PrefValue{1});
}

TEST_F(GameSounds, SoundsOfAGoneSceneAreSkipped) {
    world.loadScene("Empty", nlohmann::json::array());
    // With both switches at 1, only the dead handles can keep the sounds from playing. stopMusic
    // is in the list as well, because it too has to cope with a source that is gone.
    GS::soundOn = 1;
    GS::musicOn = 1;
    for (void (*play)() : {&SMS::playClickSound, &SMS::playFindSound, &SMS::playMusic, &SMS::stopMusic})
        play();
    EXPECT_EQ(plays(), 0);
    EXPECT_FALSE(SMS::Click) << "the handle knows its object is gone";
}

TEST_F(GameSounds, ScenesBindThePlaysByName) {
    GS::soundOn = 1;
    // The function is reached through a string, so the compiler would not notice a rename, but
    // this test would.
    EXPECT_EQ(world.at("Sounds").sendMessage("playWinSound", {}), 1);
    EXPECT_TRUE(source("Win").isPlaying());
}

TEST(ShippedSounds, TheMainMenuStartsItsMusicOnAFreshStore) {
    // The holder must have its sources before the popup manager starts the music in the same frame.
    test::BootedGame game;
    game.step(3);
    // Stops the test if another scene is active, since the lookups below expect the main menu's
    // objects.
    ASSERT_EQ(game.engine().activeSceneName(), SceneNames::mainMenu);
    EXPECT_EQ(SMS::Music.get(), &game.at("SoundManager/Music"));
    EXPECT_TRUE(game.at("SoundManager/Music").get<AudioSource>()->isPlaying());
}
