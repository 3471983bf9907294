/*
 * Tests objects placed in a play area, some to be found and some decoys. SetUp registers clips,
 * templates and a scene with a stand-alone controller probe; copy() then creates an object and
 * sets its fields before the first step, when its entrance begins. Presses and messages go in
 * through the engine, and results are read from the object itself, the probe's counters, the log
 * and the host calls. Found copies are destroyed, so tests hold an ObjectRef where they need to
 * know whether one still exists.
 */
#include "objects/HOGhiddenObject.hpp"
#include "level/HOGGameController.hpp"
#include "platform/Animation.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "progress/GeneralSettings.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

namespace reef::test {
namespace {

using nlohmann::json;

/// Counts the messages a hidden copy sends to the level controller.
class ControllerProbe : public BehaviourOf<ControllerProbe> {
public:
    // The scene data names the component by this string, so both must change together.
    static constexpr std::string_view typeName = "HiddenObjectControllerProbe";
    int found = 0, enabled = 0, disabled = 0;
    // Messages are sent by name, so a method missing from this table would not be counted. The
    // names must match those the hidden object sends.
    static std::vector<MessageEntry> messages() {
        return {message<&ControllerProbe::UpdateFoundObjects>("UpdateFoundObjects"),
                message<&ControllerProbe::EnableHint>("EnableHint"),
                message<&ControllerProbe::DisableHint>("DisableHint")};
    }
    void UpdateFoundObjects() { ++found; }
    void EnableHint() { ++enabled; }
    void DisableHint() { ++disabled; }
};

class HiddenObjectTest : public ::testing::Test {
protected:
    TestWorld w;
    ControllerProbe* gc = nullptr;

    void SetUp() override {
        // The type has to be registered before the scene that uses it is loaded.
        w.types().add<ControllerProbe>();
        Clip intro;
        intro.name = "Intro";
        // In frames of 0.02 s, Intro lasts 10 and Find 15. Wiggle loops, so it doesn't end by
        // itself.
        intro.length = 0.2f;
        w.engine().assets().addClip(intro);
        Clip find;
        find.name = "Find";
        find.length = 0.3f;
        w.engine().assets().addClip(find);
        Clip wiggle;
        wiggle.name = "Wiggle";
        wiggle.length = 1;
        wiggle.loop = true;
        w.engine().assets().addClip(wiggle);
        // The three children are the effects a hint marker chooses from, found by name.
        w.addTemplate({{"name", "FindObject"},
                       {"children",
                        {{{"name", "Particle System1"}, {"components", {{{"type", "ParticleSystem"}}}}},
                         {{"name", "Particle System2"}, {"components", {{{"type", "ParticleSystem"}}}}},
                         {{"name", "Particle System3"}, {"components", {{{"type", "ParticleSystem"}}}}}}}});
        json crab = {{"name", "Crab"},
                     {"components",
                      {{{"type", "HOGhiddenObject"},
                        {"hintObject", {{"template", "FindObject"}}},
                        {"animationIntro", {{"clip", "Intro"}}},
                        {"animationFind", {{"clip", "Find"}}},
                        {"animationWiggle", {{"clip", "Wiggle"}}}},
                       {{"type", "Animation"},
                        {"clips", {{{"clip", "Intro"}}, {{"clip", "Find"}}, {{"clip", "Wiggle"}}}}}}}};
        w.addTemplate(crab);
        // This template names a find clip but has no Animation component to play it, which is the
        // case where a found copy has nothing to wait for.
        json bare = {{"name", "Bare"},
                     {"components", {{{"type", "HOGhiddenObject"}, {"animationFind", {{"clip", "Find"}}}}}}};
        w.addTemplate(bare);
        w.loadScene(
            "S", json::array({{{"name", "GeneralSettings"}, {"components", {{{"type", "GeneralSettings"}}}}},
                              {{"name", "GCIcons"},
                               {"tag", "GameController"},
                               {"components", {{{"type", "HiddenObjectControllerProbe"}}}}},
                              {{"name", "Area"}}}));
        gc = w.at("GCIcons").get<ControllerProbe>();
    }

    // The copy belongs to the engine, and the returned pointer is good until the copy is
    // destroyed. Only a hidden one gets a collider here, so a decoy that should receive presses
    // needs one added by its test.
    SceneObject* copy(const std::string& templ, bool hidden, float delay = 0, Vec3 at = {}) {
        SceneObject* o = w.engine().instantiate(w.engine().templateNamed(templ), at, Vec3{}, &w.at("Area"));
        auto* h = o->get<HOGhiddenObject>();
        // Set before the caller's first step, so the entrance already knows the delay.
        h->isHidden = hidden;
        h->animationDelay = delay;
        if (hidden)
            o->add<CircleCollider2D>();
        return o;
    }
    void press(SceneObject* o) {
        w.engine().pressObject(o);
        w.step();
    }
};

// The delay of 0.1 s is 5 frames. After 1 and 4 frames the copy is still at zero; after 7 it has
// the scale it was given before the first step, and Intro, 10 frames long, is still running.
TEST_F(HiddenObjectTest, EntranceWaitsItsDelayAtZeroScaleThenPlaysTheIntro) {
    SceneObject* o = copy("Crab", false, 0.1f);
    o->transform.setLocalScale({2, 2, 2});
    w.step();
    EXPECT_EQ(o->transform.localScale(), (Vec3{0, 0, 0}));
    w.step(3);
    EXPECT_EQ(o->transform.localScale(), (Vec3{0, 0, 0}));
    w.step(3);
    EXPECT_EQ(o->transform.localScale(), (Vec3{2, 2, 2}));
    EXPECT_TRUE(o->get<Animation>()->isPlaying("Intro"));
}

TEST_F(HiddenObjectTest, WiggleFollowsTheIntroOnlyOnWigglingLevels) {
    for (bool wiggle : {false, true}) {
        SCOPED_TRACE(wiggle);
        HOGGameController::objectWiggle = wiggle;
        SceneObject* o = copy("Crab", false, 0.02f);
        // Three frames come well before the end of the intro, so Wiggle must already count as
        // playing by then.
        w.step(3);
        EXPECT_EQ(o->get<Animation>()->isPlaying("Wiggle"), wiggle);
    }
}

TEST_F(HiddenObjectTest, NoDelayShowsAtFullSizeWithoutAnyClip) {
    // Wiggling is switched on to show that a copy without a delay skips that clip as well as the
    // intro.
    HOGGameController::objectWiggle = true;
    SceneObject* o = copy("Crab", false, 0);
    w.step();
    EXPECT_EQ(o->transform.localScale(), (Vec3{1, 1, 1}));
    EXPECT_FALSE(o->get<Animation>()->isPlaying());
}

TEST_F(HiddenObjectTest, PressOnAHiddenCopyCountsOnceLeavesTheAreaAndGoesAfterItsClip) {
    SceneObject* o = copy("Crab", true);
    w.step();
    // The reference turns false once the object is destroyed, which the plain pointer can't show.
    ObjectRef handle(o);
    // Both presses arrive before a step, so the first must mark the copy as found at once for the
    // second to be ignored.
    w.engine().pressObject(o);
    w.engine().pressObject(o);
    w.step();
    EXPECT_EQ(gc->found, 1) << "two presses, one find";
    ASSERT_TRUE(handle);
    EXPECT_EQ(o->parent(), nullptr) << "found copies leave the play area root";
    EXPECT_TRUE(o->get<Animation>()->isPlaying("Find"));
    // Frame 15, the length of the find clip, with the copy still there. Three more frames leave
    // room for the removal.
    w.step(14);
    EXPECT_TRUE(handle);
    w.step(3);
    EXPECT_FALSE(handle);
    EXPECT_EQ(gc->enabled, 0) << "no marker, no EnableHint";
}

TEST_F(HiddenObjectTest, DecoysIgnorePresses) {
    SceneObject* o = copy("Crab", false);
    // With a collider the decoy can be pressed like a hidden copy, so its own state must be what
    // refuses the press.
    o->add<CircleCollider2D>();
    press(o);
    w.step(30);
    EXPECT_EQ(gc->found, 0);
    EXPECT_EQ(o->parent(), &w.at("Area"));
}

TEST_F(HiddenObjectTest, WithoutAnimationTheCopyGoesInTheSameStep) {
    SceneObject* o = copy("Bare", true);
    // Taken before the press, because the copy is gone by the time press() returns.
    ObjectRef handle(o);
    press(o);
    EXPECT_EQ(gc->found, 1);
    EXPECT_FALSE(handle);
}

// Worlds 1 to 3 have an effect each, and a number beyond them, here 7, falls back to the third.
TEST_F(HiddenObjectTest, HintMarkerShowsTheWorldsEffectAndAnyFindRemovesIt) {
    struct Case {
        int world;
        const char* on;
    };
    for (Case c : {Case{1, "Particle System1"}, Case{2, "Particle System2"}, Case{3, "Particle System3"},
                   Case{7, "Particle System3"}}) {
        SCOPED_TRACE(c.world);
        GeneralSettings::worldNumber = c.world;
        SceneObject* marked = copy("Crab", true, 0, {1.5f, -2, 4});
        marked->transform.setLocalScale({0.7f, 0.7f, 1});
        SceneObject* other = copy("Crab", true, 0, {-1, 0, 0});
        w.step();
        // The probe's counters run on through all cases, so the checks compare with the value just
        // before the hint.
        const int disabledBefore = gc->disabled;
        // Empties the list, so the one call counted later must come from the hint.
        w.engine().takeHostCalls();
        marked->sendMessage("ObjectHint");
        SceneObject* marker = w.engine().find("FindObject(Clone)");
        ASSERT_NE(marker, nullptr);
        // The marker takes x and y from the marked copy, while z goes from 4 to -2. Its scale is
        // copied too.
        EXPECT_EQ(marker->transform.position(), (Vec3{1.5f, -2, -2}));
        EXPECT_EQ(marker->transform.localScale(), (Vec3{0.7f, 0.7f, 1}));
        for (const char* name : {"Particle System1", "Particle System2", "Particle System3"})
            EXPECT_EQ(marker->findChild(name)->activeSelf(), std::string(name) == c.on) << name;
        EXPECT_EQ(gc->disabled, disabledBefore + 1);
        EXPECT_TRUE(Log::contains("OBJ HINT"));
        auto calls = w.engine().takeHostCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, "HintForFlurry");

        // A second request while the marker shows does nothing at all.
        Log::take();
        marked->sendMessage("ObjectHint");
        EXPECT_EQ(gc->disabled, disabledBefore + 1);
        EXPECT_FALSE(Log::contains("OBJ HINT"));
        EXPECT_TRUE(w.engine().takeHostCalls().empty());

        // Finding the other copy removes the marker.
        const int enabledBefore = gc->enabled;
        // The press hits a copy without a marker, so the marker has to be shared by all copies and
        // not tied to the one it stands on.
        press(other);
        w.step(20);
        EXPECT_EQ(w.engine().find("FindObject(Clone)"), nullptr);
        EXPECT_EQ(gc->enabled, enabledBefore + 1);
        // Clears the marked copy, which was never found, before the next case adds its own pair.
        w.engine().destroy(marked);
        w.step();
    }
}

// The message is handled at once, without a step. The z angle is replaced and not added to: 30
// becomes 45, while x and y keep 10 and 20.
TEST_F(HiddenObjectTest, IconRotationTurnsOnlyTheScreenAxis) {
    SceneObject* o = copy("Crab", false);
    o->transform.setLocalEulerAngles({10, 20, 30});
    o->get<HOGhiddenObject>()->iconRotation = 45;
    o->sendMessage("SetIconRotation");
    EXPECT_EQ(o->transform.localEulerAngles(), (Vec3{10, 20, 45}));
}

} // namespace
} // namespace reef::test
