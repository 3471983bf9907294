// The synthesised sounds: tones from data/sounds.json and the mixing of the engine's audio events.
#include "Mixer.hpp"

#include "support/TestGame.hpp"

#include "platform/AudioSource.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace reef::desktop {
namespace {

// A crossing is a change of sign between neighbours, and zero counts as not negative, so a silent
// stretch gives 0 and each full period of a wave gives two. The range is cut off at the end of the
// samples.
int zeroCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to && i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0))
            ++n;
    return n;
}

// The highest absolute sample of the half-open range. An empty range gives 0, the same answer as
// silence.
float peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float p = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i)
        p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(Tone, SynthesisedAtItsFrequencyAndLengthWithSoftEnds) {
    Tone t;
    t.length = 0.5f;
    t.frequency = 400;
    t.waveform = "square";
    auto s = synthesise(t, 44100);
    // Half a second at 44100 samples a second is 22050 samples.
    ASSERT_EQ(s.size(), 22050u);
    // 400 Hz crosses zero 800 times a second: about 80 in a tenth of a second.
    EXPECT_NEAR(zeroCrossings(s, 4410, 8820), 80, 2);
    // A square wave holds its full level all the time, so only a fade can bring the first and last
    // samples this near to zero. The level is therefore measured from 0.1 to 0.2 seconds, away
    // from both ends.
    EXPECT_LT(std::fabs(s.front()), 0.01f);
    EXPECT_LT(std::fabs(s.back()), 0.02f);
    EXPECT_NEAR(peak(s, 4410, 8820), 0.6f * t.gain, 0.01f);

    Tone notes;
    notes.length = 1;
    notes.notes = {200, 0, 800};
    auto n = synthesise(notes, 44100);
    // Three notes share the one second equally, 14700 samples each.
    int third = 44100 / 3;
    // Leaving out 2000 samples at each side keeps the note's edges out of the count. That leaves
    // 10700 samples, in which 200 Hz crosses zero 2 * 200 * 10700 / 44100 = 97 times; the 800 Hz
    // note below gives 388.
    EXPECT_NEAR(zeroCrossings(n, 2000, third - 2000), 2 * 200 * (third - 4000) / 44100, 3);
    EXPECT_EQ(peak(n, third, 2 * third), 0.0f); // the rest
    EXPECT_NEAR(zeroCrossings(n, 2 * third + 2000, 3 * third - 2000), 2 * 800 * (third - 4000) / 44100, 3);
}

TEST(Tone, EveryFieldHasADefaultAndBadValuesAreNamed) {
    Tone t;
    std::string error;
    ASSERT_TRUE(toneFromJson(R"({"name": "x", "length": 0.3})", t, error)) << error;
    EXPECT_EQ(t.frequency, 440);
    EXPECT_EQ(t.waveform, "sine");
    struct Case {
        const char* json;
        const char* field;
    };
    const Case cases[] = {
        {R"({"waveform": "kazoo"})", "waveform"},
        {R"({"frequency": "high"})", "frequency"},
        {R"({"gain": 3})", "gain"},
        {R"({"notes": [440, "a"]})", "notes"},
        {R"({"length": -1})", "length"},
    };
    // Each case gets a fresh tone and message, so nothing carries over from the one before. The
    // message must contain the field's name, not just report a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Tone bad;
        std::string why;
        EXPECT_FALSE(toneFromJson(c.json, bad, why));
        EXPECT_NE(why.find(c.field), std::string::npos) << why;
    }
}

TEST(Tone, TheShippedSoundsAreValid) {
    Mixer m;
    std::string error;
    EXPECT_TRUE(m.load(std::string(REEF_DATA_DIR) + "/sounds.json", error)) << error;
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Matches the sounds file by name. Its half second is 22050 frames, the figure the tests
        // below count against.
        beep.name = "beep";
        beep.length = 0.5f;
        world.loadScene("Audio", nlohmann::json::array(
                                     {{{"name", "Speaker"},
                                       {"components", nlohmann::json::array({{{"type", "AudioSource"}}})}}}));
        source = world.at("Speaker").get<AudioSource>();
        source->clip = &beep;
        std::string error;
        ASSERT_TRUE(mixer.load(std::string(REEF_DESKTOP_DATA) + "/sounds.json", error)) << error;
    }
    // Measuring also plays: each call moves the voices on by `frames`, 0.05 seconds by default, so
    // the order and number of calls decide what is still sounding.
    float loudness(int frames = 2205) {
        std::vector<float> out(static_cast<std::size_t>(frames));
        mixer.mix(out.data(), frames);
        return peak(out, 0, out.size());
    }
    // The mixer learns of the world only here, first from the events taken out of the engine and
    // then from the engine's present state. A test must call this after changing a source and
    // before it listens.
    void pass() {
        mixer.handle(world.engine().takeAudioEvents());
        mixer.follow(world.engine());
    }
    test::TestWorld world;
    AudioClip beep;
    AudioSource* source = nullptr;
    Mixer mixer;
};

TEST_F(MixerTest, SourcesPlayAtTheirVolumeAndStopOrMuteAtOnce) {
    source->volume = 0.5f;
    source->play();
    pass();
    float full = 0.6f * Tone{}.gain * 0.5f; // the square wave of the test's "beep" at half volume
    EXPECT_NEAR(loudness(), full, 0.01f);
    source->mute = true;
    pass();
    // Exactly zero, so muting leaves no fading tail in the very next block. After unmuting, the
    // sound is back without another play().
    EXPECT_EQ(loudness(), 0.0f);
    source->mute = false;
    pass();
    EXPECT_GT(loudness(), 0.0f);
    source->stop();
    pass();
    // Only three blocks of 2205 frames have been mixed by now, 6615 of the clip's 22050, so the
    // voice is gone because of stop() and not because the clip ran out.
    EXPECT_EQ(mixer.voiceCount(), 0u);
    EXPECT_EQ(loudness(), 0.0f);
}

TEST_F(MixerTest, ALoopGoesOnUntilItsObjectGoesAway) {
    source->loop = true;
    source->play();
    pass();
    for (int i = 0; i < 20; ++i)
        loudness(4410); // two seconds: four times the clip's length
    EXPECT_GT(loudness(), 0.0f);
    world.engine().destroy(&world.at("Speaker"));
    // The step comes between destroy() and pass() so that the mixer looks at a world the object
    // has left. A looping voice has no end of its own, so the object's absence must end it.
    world.step();
    pass();
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(MixerTest, OneShotsOverlapAndEndWithTheirSound) {
    AudioClip plain{"plain", 0.3f};
    source->play();
    source->playOneShot(&plain, 1);
    source->playOneShot(&plain, 1);
    pass();
    EXPECT_EQ(mixer.voiceCount(), 3u);
    // 0.3 seconds is 13230 frames, and ten more take both one-shots past their end. The clip still
    // has 22050 - 13240 = 8810 frames to go, which the next call more than uses up.
    loudness(44100 * 3 / 10 + 10);
    EXPECT_EQ(mixer.voiceCount(), 1u); // the one-shots have run out; the clip goes on
    loudness(44100);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

} // namespace
} // namespace reef::desktop
