/*
 * Presses controls through the engine and checks their effects: a scale pulse, a sound, a call on
 * another object, a stored on/off setting and a stored starting level. The fixture registers the
 * probe type, a clip and two sprites before a scene loads, because scene descriptions refer to
 * them by name. Each press also steps one frame, so later checks see both the immediate effects
 * and the first frame of any routine. Stored preferences are set before loading where a control
 * has to read them as it is created.
 */
#include "objects/BackButtonScript.hpp"
#include "objects/ClickEffect.hpp"
#include "objects/HOGButtonFunction.hpp"
#include "objects/HOGtoggleSound.hpp"
#include "platform/AudioSource.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Engine.hpp"
#include "platform/SpriteRenderer.hpp"
#include "progress/GeneralSettings.hpp"
#include "sound/SoundManagerScript.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

namespace reef::test {
namespace {

using nlohmann::json;

/// Counts calls by name from a pressable control.
class CallProbe : public BehaviourOf<CallProbe> {
public:
    static constexpr std::string_view typeName = "PressableCallProbe";
    int calls = 0;
    // Makes Ping callable by its text name, which is how a button's functionName reaches it.
    static std::vector<MessageEntry> messages() { return {message<&CallProbe::Ping>("Ping")}; }
    void Ping() { ++calls; }
};

class ControlsTest : public ::testing::Test {
protected:
    TestWorld w;

    void SetUp() override {
        w.types().add<CallProbe>();
        AudioClip beep;
        beep.name = "beep";
        // Half a second outlasts the 0.02 s frame inside press, so a source started by a press is
        // still playing when checked.
        beep.length = 0.5f;
        w.engine().assets().addAudio(beep);
        for (const char* n : {"off", "on"}) {
            Sprite s;
            s.name = n;
            w.engine().assets().addSprite(s);
        }
    }
    // The object is handed over directly, so no screen position or camera is needed.
    void press(const std::string& path) {
        w.engine().pressObject(&w.at(path));
        w.step();
    }
};

TEST_F(ControlsTest, PulseSwellsThenShrinksInFixedStepsBackToTheExactScale) {
    w.loadScene("S", json::array({{{"name", "Button"}, {"transform", {{"scale", {1, 2, 1}}}}}}));
    SceneObject& b = w.at("Button");
    auto& owner = b.add<BackButtonScript>();
    // The routine runs up to its first wait inside startRoutine: all three axes are already 1.1
    // times larger before any step.
    owner.startRoutine(ClickEffect::pulse(&b));
    EXPECT_NEAR(b.transform.localScale().x, 1.1f, 1e-6f);
    EXPECT_NEAR(b.transform.localScale().y, 2.2f, 1e-6f);
    EXPECT_NEAR(b.transform.localScale().z, 1.1f, 1e-6f);
    // Each frame takes 0.02 off x and copies x to y, so y drops from 2.2 to 1.08 while z waits at
    // 1.1.
    w.step();
    EXPECT_NEAR(b.transform.localScale().x, 1.08f, 1e-5f);
    EXPECT_NEAR(b.transform.localScale().y, 1.08f, 1e-5f) << "y follows x down";
    EXPECT_NEAR(b.transform.localScale().z, 1.1f, 1e-6f);
    w.step(3);
    EXPECT_NEAR(b.transform.localScale().x, 1.02f, 1e-5f);
    // x reaches 1 and the original scale is put back whole; stepping alone would leave y at 1 and
    // z at 1.1.
    w.step(2);
    EXPECT_EQ(b.transform.localScale(), (Vec3{1, 2, 1}));
}

TEST_F(ControlsTest, PulseOnAFlatScaleSnapsBackAtOnce) {
    // 1.1 times an x of 0 is still 0, so there is nothing to shrink and the routine restores the
    // scale before any frame passes.
    w.loadScene("S", json::array({{{"name", "Button"}, {"transform", {{"scale", {0, 1, 1}}}}}}));
    SceneObject& b = w.at("Button");
    b.add<BackButtonScript>().startRoutine(ClickEffect::pulse(&b));
    EXPECT_EQ(b.transform.localScale(), (Vec3{0, 1, 1}));
}

TEST_F(ControlsTest, ButtonFunctionSoundsPulsesAndCallsAfterItsDelay) {
    // One child source per sound name, all sharing the same clip, for the sound manager to find.
    json sounds = json::array();
    for (const char* n :
         {"Click", "Error", "Find", "Hint", "Music", "TimeUp", "Win", "Star1", "Star2", "Star3"})
        sounds.push_back(
            {{"name", n}, {"components", {{{"type", "AudioSource"}, {"clip", {{"audio", "beep"}}}}}}});
    w.loadScene(
        "S",
        json::array({{{"name", "GeneralSettings"}, {"components", {{{"type", "GeneralSettings"}}}}},
                     {{"name", "SoundManager"},
                      {"components", {{{"type", "SoundManagerScript"}}}},
                      {"children", sounds}},
                     {{"name", "Target"}, {"components", {{{"type", "PressableCallProbe"}}}}},
                     {{"name", "Delayed"},
                      {"components",
                       {{{"type", "CircleCollider2D"}},
                        {{"type", "HOGButtonFunction"},
                         {"functionTarget", {{"ref", "Target"}}},
                         {"functionName", "Ping"},
                         {"functionDelay", 0.1}}}}},
                     {{"name", "GlassIcon"},
                      {"components",
                       {{{"type", "CircleCollider2D"}},
                        {{"type", "HOGButtonFunction"},
                         {"functionTarget", {{"ref", "Target"}}},
                         {"functionName", "Ping"}}}}},
                     {{"name", "Silent"},
                      {"components", {{{"type", "CircleCollider2D"}}, {{"type", "HOGButtonFunction"}}}}}}));
    w.step();
    auto* probe = w.at("Target").get<CallProbe>();
    // The scene gives the button no sound manager, so it has to find this one itself.
    EXPECT_EQ(w.at("Delayed").get<HOGButtonFunction>()->soundManager.get(), &w.at("SoundManager"));

    press("Delayed");
    EXPECT_TRUE(SoundManagerScript::sourceOf(SoundManagerScript::Error)->isPlaying());
    EXPECT_GT(w.at("Delayed").transform.localScale().x, 1.0f);
    // The press has used one frame, 0.02 s of the 0.1 s delay; five more bring it to 0.12 s, past
    // the call.
    EXPECT_EQ(probe->calls, 0);
    w.step(5);
    EXPECT_EQ(probe->calls, 1);

    press("GlassIcon");
    EXPECT_EQ(probe->calls, 2) << "no delay: called inside the press";
    EXPECT_EQ(w.at("GlassIcon").transform.localScale(), (Vec3{1, 1, 1})) << "the magnifier does not pulse";

    // This button has neither a target nor a function name, so a press must leave the count alone.
    press("Silent");
    EXPECT_EQ(probe->calls, 2);
}

TEST_F(ControlsTest, ToggleStartsOnFlipsAndStoresEachPress) {
    json toggle = {{"type", "HOGtoggleSound"},
                   {"soundObject", {{"ref", "Music"}}},
                   {"sprites", {{{"sprite", "off"}}, {{"sprite", "on"}}}},
                   {"soundClick", {{"audio", "beep"}}},
                   {"soundSource", {{"ref", "Clicks"}}}};
    w.loadScene(
        "S", json::array(
                 {{{"name", "Music"}, {"components", {{{"type", "AudioSource"}}}}},
                  {{"name", "Clicks"}, {"components", {{{"type", "AudioSource"}}}}},
                  {{"name", "Toggle"},
                   {"components", {{{"type", "SpriteRenderer"}}, {{"type", "CircleCollider2D"}}, toggle}}}}));
    // No frame is stepped before these checks, so the toggle must have set the preference, picture
    // and volume while loading.
    SpriteRenderer* picture = w.at("Toggle").get<SpriteRenderer>();
    AudioSource* music = w.at("Music").get<AudioSource>();
    EXPECT_EQ(w.prefs.getFloat("MusicVolume", -1), 1) << "stored as soon as it is created";
    EXPECT_EQ(picture->sprite->name, "on");
    EXPECT_EQ(music->volume, 1);

    // Clears earlier events so that the front one below comes from this press.
    w.engine().takeAudioEvents();
    press("Toggle");
    EXPECT_EQ(w.prefs.getFloat("MusicVolume", -1), 0);
    EXPECT_EQ(picture->sprite->name, "off");
    EXPECT_EQ(music->volume, 0);
    auto events = w.engine().takeAudioEvents();
    // Stops the test here if nothing sounded, since front() on an empty list is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, AudioEvent::Kind::OneShot);

    press("Toggle");
    EXPECT_EQ(w.prefs.getFloat("MusicVolume", -1), 1);
    EXPECT_EQ(picture->sprite->name, "on");
}

TEST_F(ControlsTest, ToggleReadsTheStoredValueAndSurvivesAnOddOne) {
    for (float stored : {0.0f, 7.0f, -3.0f, 1e20f}) {
        SCOPED_TRACE(stored);
        // Each value needs its own world, because the toggle reads the preference as it is
        // created.
        TestWorld fresh;
        Sprite s;
        s.name = "on";
        fresh.engine().assets().addSprite(s);
        fresh.prefs.setFloat("Volume", stored);
        fresh.loadScene("S", json::array({{{"name", "Toggle"},
                                           {"components",
                                            {{{"type", "SpriteRenderer"}},
                                             {{"type", "HOGtoggleSound"},
                                              {"playerPref", "Volume"},
                                              {"sprites", {{{"sprite", "on"}}, {{"sprite", "on"}}}}}}}}}));
        EXPECT_EQ(fresh.at("Toggle").get<HOGtoggleSound>()->currentValue, stored);
        // Only 0 is a valid index among these values: 7 and -3 lie outside the two entries, and
        // 1e20 does not even fit an int. Both entries name the same sprite, so a picture means the
        // index was accepted.
        EXPECT_EQ(fresh.at("Toggle").get<SpriteRenderer>()->sprite != nullptr, stored == 0)
            << "an entry past the list shows none";
    }
}

TEST_F(ControlsTest, LinearStartStoresWorldAndLevelOne) {
    w.prefs.setInt("WORLD_PREF", 3);
    w.prefs.setInt("LEVEL_PREF", 9);
    // Saves 3 and 9 first, so the 1s found below must come from a later save.
    w.prefs.save();
    w.loadScene(
        "S",
        json::array({{{"name", "ButtonStart"},
                      {"components", {{{"type", "CircleCollider2D"}}, {{"type", "BackButtonScript"}}}}},
                     {{"name", "ButtonStartLinear"},
                      {"components", {{{"type", "CircleCollider2D"}}, {{"type", "BackButtonScript"}}}}}}));
    // Both buttons carry the same component and differ only in object name, yet this one must keep
    // the stored world.
    press("ButtonStart");
    EXPECT_EQ(w.prefs.getInt("WORLD_PREF"), 3);
    press("ButtonStartLinear");
    // Reads the saved values rather than the pending ones, so the press must save as well as set
    // them.
    EXPECT_EQ(w.prefs.committed().at("WORLD_PREF"), PrefValue{1});
    EXPECT_EQ(w.prefs.committed().at("LEVEL_PREF"), PrefValue{1});
}

} // namespace
} // namespace reef::test
