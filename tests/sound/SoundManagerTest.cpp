/*
 * Checks SoundManager, a component whose play methods follow its own soundOn and musicOn members.
 * A test calls start() to build a box with one child source per field, then sets the switches on
 * the box and reads the result from the child's source. The stored switches are tested in separate
 * worlds, because they are read only when a scene starts. The last test follows the shared
 * instance from no box at all, through a scene change, to the box's destruction.
 */
#include "sound/SoundManager.hpp"
#include "support/TestGame.hpp"

#include "platform/AudioSource.hpp"

#include <gtest/gtest.h>

using namespace reef;
using namespace reef::test;

namespace {

/// A sound box whose sources are its children; "bubbles" has no clip.
struct SoundBox : ::testing::Test {
    // Called by the tests rather than run as SetUp, because one of them must look for the shared
    // instance before a box exists and another builds its own worlds.
    void start() {
        world.engine().assets().addAudio({"tone", 1.0f});
        const char* fields[] = {"buttonClick", "swim",       "crash",    "bgMusic",
                                "bubbles",     "bomb",       "coingold", "coinred",
                                "coinhorse1",  "coinhorse2", "coinblue", "coinqueen"};
        nlohmann::json box = {{"type", "SoundManager"}};
        nlohmann::json children = nlohmann::json::array();
        for (const char* f : fields) {
            nlohmann::json source = {{"type", "AudioSource"}};
            if (std::string(f) != "bubbles")
                source["clip"] = {{"audio", "tone"}};
            children.push_back({{"name", f}, {"components", nlohmann::json::array({source})}});
            // Each field is filled through a path to the child of the same name, so a field name,
            // its child and the name passed to source() have to agree.
            box[f] = {{"ref", std::string("Box/") + f}};
        }
        // Registered up front so that the engine can later switch to it by name.
        world.addScene("Next", nlohmann::json::array(), 1);
        world.loadScene("Menu", nlohmann::json::array({{{"name", "Box"},
                                                        {"components", nlohmann::json::array({box})},
                                                        {"children", children}}}));
        world.step(); // the box settles in when its scene starts
        box_ = world.at("Box").get<SoundManager>();
    }
    AudioSource& source(const char* name) { return *world.at(std::string("Box/") + name).get<AudioSource>(); }
    TestWorld world;
    // Null until start() has run. The box belongs to the world, so this pointer must not be
    // followed once the object is destroyed.
    SoundManager* box_ = nullptr;
};

} // namespace

TEST_F(SoundBox, PlaysFollowTheirOwnSwitches) {
    start();
    struct Case {
        const char* source;
        void (*play)(SoundManager&);
        bool music;
    };
    // Lambdas without captures convert to plain function pointers, which lets the table hold calls
    // to member functions.
    const Case cases[] = {{"buttonClick", [](SoundManager& b) { b.play_buttonClick(); }, false},
                          {"swim", [](SoundManager& b) { b.play_Swim(); }, false},
                          {"crash", [](SoundManager& b) { b.play_Crash(); }, false},
                          {"bomb", [](SoundManager& b) { b.play_Bomb(); }, false},
                          {"coingold", [](SoundManager& b) { b.play_CoinGold(); }, false},
                          {"coinqueen", [](SoundManager& b) { b.play_CoinQueen(); }, false},
                          {"coinhorse1", [](SoundManager& b) { b.play_CoinHorse1(); }, false},
                          {"coinhorse2", [](SoundManager& b) { b.play_CoinHorse2(); }, false},
                          {"coinred", [](SoundManager& b) { b.play_CoinRed(); }, false},
                          {"coinblue", [](SoundManager& b) { b.play_CoinBlue(); }, false},
                          {"bgMusic", [](SoundManager& b) { b.play_BgMusic(); }, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // The two switches are always set to opposite values. A play method that read the wrong
        // one would sound in the first half and stay silent in the second, failing both checks.
        box_->soundOn = c.music ? 1 : 0;
        box_->musicOn = c.music ? 0 : 1;
        c.play(*box_);
        EXPECT_FALSE(source(c.source).isPlaying()) << "its switch is off";
        box_->soundOn = c.music ? 0 : 1;
        box_->musicOn = c.music ? 1 : 0;
        c.play(*box_);
        EXPECT_TRUE(source(c.source).isPlaying());
        // Moves the clock 0.2 s into a one-second tone. The source is still playing, so a start
        // time equal to the current time can only come from a restart.
        world.step(2, 0.1f);
        c.play(*box_);
        EXPECT_EQ(source(c.source).startTime, world.engine().time().time) << "restarts while playing";
    }
    box_->stop_BgMusic();
    EXPECT_FALSE(source("bgMusic").isPlaying());
    box_->play_Bubbles();
    EXPECT_FALSE(source("bubbles").playing) << "a source without a clip is skipped";
}

TEST_F(SoundBox, StoredSwitchesAreReadOnlyWhenSoundOnExists) {
    struct Case {
        const char* name;
        bool hasSound, hasMusic;
        int sound, music;
        int expectSound, expectMusic;
    };
    // SoundOn decides whether the store is used at all. In the second row MusicOn is stored as 0
    // but music stays 1, because SoundOn is missing. In the last row SoundOn exists, so the
    // missing MusicOn is read as 0 and replaces the default of 1.
    const Case cases[] = {
        {.name = "nothing stored",
         .hasSound = false,
         .hasMusic = false,
         .sound = 0,
         .music = 0,
         .expectSound = 1,
         .expectMusic = 1},
        {.name = "only MusicOn stored",
         .hasSound = false,
         .hasMusic = true,
         .sound = 0,
         .music = 0,
         .expectSound = 1,
         .expectMusic = 1},
        {.name = "both stored",
         .hasSound = true,
         .hasMusic = true,
         .sound = 0,
         .music = 1,
         .expectSound = 0,
         .expectMusic = 1},
        {.name = "SoundOn alone: music reads as 0",
         .hasSound = true,
         .hasMusic = false,
         .sound = 1,
         .music = 0,
         .expectSound = 1,
         .expectMusic = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for every row keeps the keys stored by one case out of the next, where a
        // leftover SoundOn would change the outcome.
        TestWorld fresh;
        if (c.hasSound)
            fresh.prefs.setInt("SoundOn", c.sound);
        if (c.hasMusic)
            fresh.prefs.setInt("MusicOn", c.music);
        fresh.prefs.save();
        // The box gets no sources here, as only its switches are read and nothing is played.
        fresh.loadScene("Menu", nlohmann::json::array(
                                    {{{"name", "Box"},
                                      {"components", nlohmann::json::array({{{"type", "SoundManager"}}})}}}));
        auto* box = fresh.at("Box").get<SoundManager>();
        EXPECT_EQ(box->soundOn, 1) << "the store is read when the scene starts, not at creation";
        fresh.step();
        EXPECT_EQ(box->soundOn, c.expectSound);
        EXPECT_EQ(box->musicOn, c.expectMusic);
    }
}

TEST_F(SoundBox, TheSharedInstanceIsFoundOnceAndSurvivesSceneLoads) {
    // The instance is held in a static, so one found by an earlier test could otherwise still be
    // there and spoil the null check.
    SoundManager::resetStatics();
    EXPECT_EQ(SoundManager::Instance(), nullptr) << "none loaded yet";
    start();
    // The earlier lookup that found nothing must not stick: once a box is loaded, the next call
    // has to find it.
    EXPECT_EQ(SoundManager::Instance(), box_);
    world.engine().loadScene("Next");
    // The scene change is checked only after a step. Comparing with box_ then shows that the same
    // object was kept, not that a new one took its place.
    world.step();
    EXPECT_EQ(world.engine().activeSceneName(), "Next");
    EXPECT_EQ(SoundManager::Instance(), box_) << "the box survives the switch";
    world.engine().destroy(&world.at("Box"));
    // Destruction is given a step as well before the instance is asked for again.
    world.step();
    EXPECT_EQ(SoundManager::Instance(), nullptr) << "a destroyed box is not handed out";
}
