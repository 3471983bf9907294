// The scene data loader: a good file builds its tree; every kind of broken file stops the load with one
// line naming the file, the object's path and the field.
#include "support/Probe.hpp"
#include "support/TestGame.hpp"

#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace reef;
using test::Probe;

namespace {

// Ends in a slash so a file name can be appended directly; the same text opens each expected error
// line.
const std::string brokenDir = std::string(REEF_TEST_DATA) + "/broken/";

class SceneLoaderTest : public ::testing::Test {
protected:
    SceneLoaderTest() {
        test::registerProbes(w.types());
        // Scenes the engine loads by name are built by the loader under test. The lambda holds the
        // fixture's pointer, which stays good because the engine lives inside the fixture's own
        // member.
        w.engine().sceneSource = [this](const SceneEntry& e) { return w.loader().buildScene(e); };
    }
    /// The one line a broken file stops the load with.
    std::string errorOf(const std::string& file) {
        // Calls the loader directly, without registering a scene. Only SceneError is turned into
        // text; another kind of exception escapes and fails the test.
        try {
            w.loader().buildScene({"Broken", 5, brokenDir + file});
        } catch (const SceneError& e) {
            return e.what();
        }
        // A file that loads after all gives this marker, which matches no expected line, so the
        // failure says what happened.
        return "(loaded)";
    }
    test::TestWorld w;
};

} // namespace

TEST_F(SceneLoaderTest, AGoodFileBuildsItsObjectsFieldsAndReferences) {
    w.engine().registerScene({"Good", 0, brokenDir + "good.json"});
    ASSERT_TRUE(w.engine().loadSceneNow("Good"));
    SceneObject& gc = w.at("GCIcons");
    EXPECT_EQ(gc.tag, "GameController");
    EXPECT_EQ(gc.transform.localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(gc.transform.localScale(), (Vec3{2, 2, 1}));
    auto* p = gc.get<Probe>();
    // Stops here on a missing component, since the lines below dereference it.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->label, "gc");
    EXPECT_EQ(p->count, 4);
    EXPECT_EQ(p->timeLoss, 2.0f) << "an integer fills a float field";
    EXPECT_EQ(p->numbers, (std::vector<int>{3, 1}));
    // Compares addresses: the path in the file must lead to the very object in the built tree.
    EXPECT_EQ(p->target.get(), &w.at("Canvas/Panel"));
}

TEST_F(SceneLoaderTest, EachBrokenFileStopsTheLoadWithItsOneLine) {
    struct Case {
        const char* file;
        const char* line; ///< After "<file>: ".
    } cases[] = {
        {"unknown_type.json", "GCIcons: unknown component type \"NoSuchThing\""},
        {"unknown_field.json", "GCIcons/Probe.colour: unknown field"},
        {"wrong_kind.json", "GCIcons/Probe.timeLoss: expected a number, got \"abc\""},
        {"wrong_kind_in_child.json", "Canvas/Panel/Probe.count: expected an integer, got 1.5"},
        {"wrong_list_element.json", "GCIcons/Probe.numbers[1]: expected an integer, got \"x\""},
        {"dangling_reference.json", "GCIcons/Probe.target: reference \"Canvas/Nowhere\" leads nowhere"},
        {"unknown_template.json", "GCIcons/Probe.prefab: unknown template \"Nope\""},
        {"unknown_key.json", "GCIcons: unknown key \"colour\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Compares the whole line, so a changed path, field or wording fails. For
        // wrong_list_element.json the part after the file name is the object GCIcons, its
        // component Probe, the field numbers, the index [1] counted from zero, then the complaint.
        EXPECT_EQ(errorOf(c.file), brokenDir + c.file + ": " + c.line);
    }
    std::string bad = errorOf("bad_json.json");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The rest of the message is checked only for its line number and for being a single line.
    EXPECT_EQ(bad.rfind(brokenDir + "bad_json.json: bad JSON: ", 0), 0u) << bad;
    EXPECT_NE(bad.find("line 2"), std::string::npos) << "says where: " << bad;
    EXPECT_EQ(bad.find('\n'), std::string::npos) << "one line";
}

TEST_F(SceneLoaderTest, ABrokenSceneLeavesTheCurrentSceneRunning) {
    w.engine().registerScene({"Good", 0, brokenDir + "good.json"});
    w.engine().registerScene({"Broken", 1, brokenDir + "wrong_kind.json"});
    ASSERT_TRUE(w.engine().loadSceneNow("Good"));
    // Empties the log, so the line looked for below must come from the failed load.
    Log::take();
    w.engine().loadScene("Broken");
    // The switch is only requested above; this frame gives the engine the chance to attempt it
    // before the old scene is checked.
    w.step();
    EXPECT_EQ(w.engine().activeSceneName(), "Good");
    EXPECT_NE(w.engine().find("Canvas/Panel"), nullptr) << "nothing of the old scene is lost";
    EXPECT_TRUE(
        Log::contains(brokenDir + "wrong_kind.json: GCIcons/Probe.timeLoss: expected a number, got \"abc\""));
}

TEST_F(SceneLoaderTest, ABuildIndexPastTheIntRangeIsRefusedNotWrapped) {
    // mkdtemp writes the final name over the X's, so it needs a writable array.
    char tmpl[] = "/tmp/reef-scenes-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader reads it. The index is 2 to the power 40, whose low 32 bits are all zero: cut down to
    // an int it would pass as a plausible 0.
    std::ofstream(dir + "/Far.json") << R"({"name": "Far", "buildIndex": 1099511627776, "objects": []})";
    std::string error;
    try {
        w.loader().registerScenes(dir);
    } catch (const SceneError& e) {
        error = e.what();
    }
    // An EXPECT lets the test go on after a mismatch, so the directory below is still removed.
    // With no exception the error stays empty and fails here.
    EXPECT_EQ(error, dir + "/Far.json: buildIndex: expected an integer in the int range, got 1099511627776");
    std::filesystem::remove_all(dir);
}
