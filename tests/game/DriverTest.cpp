// The automation driver, command by command, on the small game in tests/data/driver: "Main" (build
// index 0, engine components only) and "Probe" (the test probes).
#include "game/Driver.hpp"
#include "level/HOGGameController.hpp"

#include "support/Probe.hpp"
#include "support/ScratchDir.hpp"

#include "platform/Log.hpp"
#include "platform/SqlitePrefsStore.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace reef;
using nlohmann::json;
using test::takeJournal;
using Lines = std::vector<std::string>;

namespace {

// The folder comes from a build-time macro, so the tests find their small game whatever the
// working directory is.
const std::string dataDir = std::string(REEF_TEST_DATA) + "/driver";

// The driver gets this function at construction and opens a store through it when a boot names a
// "prefs" folder. A failure is told through `error`, whose text ends up in the answer to that
// boot.
std::unique_ptr<PrefsStore> openSqlite(const std::string& dir, std::string& error) {
    return SqlitePrefsStore::open(SqlitePrefsStore::fileIn(dir), error);
}

class DriverTest : public ::testing::Test {
protected:
    // The probe types are registered before any boot, because the "Probe" scene is built from
    // them. The journal is shared by the whole test program, so it is emptied here to keep notes
    // of an earlier test out of this one.
    DriverTest() : driver(openSqlite) {
        test::registerProbes(driver.game().types());
        takeJournal();
    }
    /// Runs one command; fails the test when the answer is not ok.
    json ok(const json& c) {
        // The fallback of `value` is the opposite of what is expected, so an answer with no "ok"
        // at all fails here, and likewise in `fails`, where the fallback is true. EXPECT lets the
        // test go on, and the answer is still returned.
        json a = driver.handle(c);
        EXPECT_EQ(a.value("ok", false), true) << c.dump() << " -> " << a.dump();
        return a;
    }
    /// Runs one command that must fail; gives its error.
    std::string fails(const json& c) {
        json a = driver.handle(c);
        EXPECT_EQ(a.value("ok", true), false) << c.dump() << " -> " << a.dump();
        return a.value("error", "");
    }
    // Leaves the "Probe" scene running, the clock one frame on and the journal empty. Keys in
    // `extra` are added to the boot command and replace those of the same name.
    void bootProbe(json extra = json::object()) {
        json boot = {{"cmd", "boot"}, {"data", dataDir}};
        boot.update(extra);
        ok(boot);
        ok({{"cmd", "load"}, {"scene", "Probe"}});
        // A load waits for the next frame, so without this step the scene would still be "Main".
        // The 0.02 also becomes the frame time of later steps that give no dt.
        ok({{"cmd", "step"}, {"frames", 1}, {"dt", 0.02}});
        takeJournal();
    }
    std::string tempStore() { return storeDir.str(); }
    Engine& engine() { return driver.game().engine(); }

    Driver driver;
    test::ScratchDir storeDir{"reef-driver"};
};

} // namespace

TEST_F(DriverTest, BootStepLoadAndSceneAnswerWithTheSceneAndTheTime) {
    json a =
        ok({{"cmd", "boot"}, {"data", dataDir}, {"seed", 3}, {"screen", {1080, 1920}}, {"host", "none"}});
    EXPECT_EQ(a["scene"], "Main") << "the scene with build index 0";
    EXPECT_EQ(engine().screenWidth(), 1080);
    // Five frames of 0.02 s make 0.1 s. The comparison has a tolerance because frame times are
    // added up in floating point.
    a = ok({{"cmd", "step"}, {"frames", 5}, {"dt", 0.02}});
    EXPECT_NEAR(a["time"].get<double>(), 0.1, 1e-6);
    ok({{"cmd", "load"}, {"scene", "Probe"}});
    EXPECT_EQ(ok({{"cmd", "scene"}})["scene"], "Main") << "a load takes effect at the next frame";
    // With neither "frames" nor "dt" this runs one frame of the previous 0.02 s, which performs
    // the waiting load and moves the time from 0.1 to 0.12.
    ok({{"cmd", "step"}});
    a = ok({{"cmd", "scene"}});
    EXPECT_EQ(a["scene"], "Probe");
    EXPECT_EQ(a["buildIndex"], 1);
    EXPECT_NEAR(a["time"].get<double>(), 0.12, 1e-6) << "a step without dt keeps the last frame time";
    // A wrong scene name is refused when the command is given, not at the frame that would have
    // loaded it.
    EXPECT_EQ(fails({{"cmd", "load"}, {"scene", "Atlantis"}}), "no scene called \"Atlantis\"");
    EXPECT_NE(fails({{"cmd", "boot"}, {"host", "carrier pigeon"}}).find("none, recording or desktop"),
              std::string::npos);
}

TEST_F(DriverTest, GetAndSetReachFieldsOfBehavioursAndEngineComponentsAndClassWideState) {
    bootProbe();
    // The part of the command that says which component is meant. Each call below adds its verb,
    // field and value to a copy.
    json gc = {{"path", HOGGameController::controllerName}, {"component", "Probe"}};
    // `base` is taken by value, so `update` changes the copy and `gc` can be used again.
    auto with = [](json base, json more) {
        base.update(more);
        return base;
    };
    EXPECT_EQ(ok(with(gc, {{"cmd", "get"}, {"field", "count"}}))["value"], 3);
    ok(with(gc, {{"cmd", "set"}, {"field", "count"}, {"value", 8}}));
    // Read straight from the component, so a `set` that changed nothing but its own answer would
    // be caught.
    EXPECT_EQ(engine().find("GCIcons")->get<test::Probe>()->count, 8);
    EXPECT_EQ(ok(with(gc, {{"cmd", "get"}, {"field", "target"}}))["value"], "Sand") << "references as paths";
    // A reference is written as an object with "ref" but read back as a plain path string. Text
    // and references therefore stay distinct in a `set`.
    ok(with(gc, {{"cmd", "set"}, {"field", "target"}, {"value", {{"ref", "Canvas/ButtonOk"}}}}));
    EXPECT_EQ(ok(with(gc, {{"cmd", "get"}, {"field", "target"}}))["value"], "Canvas/ButtonOk");
    // Without "field", `get` answers with all the fields in one object, the behaviour's own
    // "enabled" switch among them.
    json all = ok(with(gc, {{"cmd", "get"}}))["value"];
    EXPECT_EQ(all["label"], "gc");
    EXPECT_EQ(all["numbers"], json::array());
    EXPECT_EQ(all["enabled"], true);

    // From here on the refusals: a value of the wrong type, an unknown field, an object without
    // the component, and a path that leads nowhere. The texts are compared whole, so changing
    // their wording breaks this test.
    EXPECT_EQ(fails(with(gc, {{"cmd", "set"}, {"field", "count"}, {"value", "x"}})),
              "count: expected an integer, got \"x\"");
    EXPECT_EQ(fails(with(gc, {{"cmd", "get"}, {"field", "colour"}})), "no field \"colour\"");
    EXPECT_EQ(fails({{"cmd", "get"}, {"path", "Sand"}, {"component", "Probe"}, {"field", "count"}}),
              "no Probe on \"Sand\"");
    EXPECT_EQ(fails({{"cmd", "get"}, {"path", "Nowhere"}, {"component", "Probe"}, {"field", "count"}}),
              "no object at \"Nowhere\"");

    // "Button" is an engine component, yet it is addressed in the same way as a probe.
    json button = {
        {"cmd", "get"}, {"path", "Canvas/ButtonOk"}, {"component", "Button"}, {"field", "interactable"}};
    EXPECT_EQ(ok(button)["value"], true);
    ok({{"cmd", "set"},
        {"path", HOGGameController::controllerName},
        {"component", "TickingProbe"},
        {"field", "enabled"},
        {"value", false}});
    EXPECT_FALSE(engine().find("GCIcons")->get<test::TickingProbe>()->enabled());

    // With "class" in place of "path" and "component", the command reaches the static fields of a
    // type and needs no object in the scene.
    json counter = {{"cmd", "get"}, {"class", "Probe"}, {"field", "classCounter"}};
    EXPECT_EQ(ok(counter)["value"], 7);
    ok({{"cmd", "set"}, {"class", "Probe"}, {"field", "classCounter"}, {"value", 9}});
    ok({{"cmd", "set"}, {"class", "Probe"}, {"field", "classTitle"}, {"value", "atoll"}});
    EXPECT_EQ(ok(counter)["value"], 9);
    EXPECT_EQ(ok({{"cmd", "get"}, {"class", "Probe"}})["value"],
              (json{{"classCounter", 9}, {"classTitle", "atoll"}}));
    EXPECT_EQ(fails({{"cmd", "get"}, {"class", "Sand"}}), "no class-wide state for \"Sand\"");
    // This boot starts in "Main", where no probe has to exist for the class-wide counter to be
    // read. The counter must go from 9 back to 7, and the title from "atoll" back to "reef".
    ok({{"cmd", "boot"}, {"data", dataDir}});
    EXPECT_EQ(ok(counter)["value"], 7) << "boot restores class-wide state to its initial values";
    EXPECT_EQ(test::Probe::classTitle, "reef");
}

TEST_F(DriverTest, ACaptionAndWhetherASoundOrClipPlaysReadLikeAnyField) {
    ok({{"cmd", "boot"}, {"data", dataDir}});
    EXPECT_EQ(
        ok({{"cmd", "get"}, {"path", "Canvas/Caption"}, {"component", "Text"}, {"field", "text"}})["value"],
        "FIND 3 Objects");
    // Both commands are kept in variables so that the same question can be asked before and after
    // time has passed.
    json sound = {{"cmd", "get"}, {"path", "Shell"}, {"component", "AudioSource"}, {"field", "isPlaying"}};
    json clip = {{"cmd", "get"}, {"path", "Shell"}, {"component", "Animation"}, {"field", "isPlaying"}};
    EXPECT_EQ(ok(sound)["value"], true);
    EXPECT_EQ(ok(clip)["value"], true);
    EXPECT_EQ(
        ok({{"cmd", "get"}, {"path", "Shell"}, {"component", "Animation"}, {"field", "current"}})["value"],
        "Pulse");
    // 30 frames of 0.02 s are 0.6 s, longer than both the sound and the clip, so one run of steps
    // ends the two.
    ok({{"cmd", "step"}, {"frames", 30}, {"dt", 0.02}});
    EXPECT_EQ(ok(sound)["value"], false) << "the 0.3 s sound has run out";
    EXPECT_EQ(ok(clip)["value"], false) << "the 0.5 s clip has run out";
    // Whether a clip plays can be asked but not assigned. The `set` is refused with a reason
    // instead of being ignored.
    EXPECT_NE(fails({{"cmd", "set"},
                     {"path", "Shell"},
                     {"component", "Animation"},
                     {"field", "isPlaying"},
                     {"value", true}})
                  .find("read-only"),
              std::string::npos);
}

TEST_F(DriverTest, PressTapDragKeyAndClickReachTheScene) {
    bootProbe();
    // Quiet the per-frame notes; messages still reach a switched-off behaviour.
    ok({{"cmd", "set"},
        {"path", HOGGameController::controllerName},
        {"component", "TickingProbe"},
        {"field", "enabled"},
        {"value", false}});
    // Emptied again after the switch-off, so that the exact comparisons below see just what the
    // input causes.
    takeJournal();
    EXPECT_EQ(ok({{"cmd", "press"}, {"path", "Clam"}})["path"], "Clam");
    EXPECT_EQ(takeJournal(), Lines{}) << "a press runs in the next frame's input step";
    // One frame delivers the waiting press. A press on its own gives no release, unlike the tap
    // further down.
    ok({{"cmd", "step"}});
    EXPECT_EQ(takeJournal(), Lines{"clam.onPress"});

    // Pixels from the top-left: y 1000 is world y -2.81, where the clam lies; y 280 is under the button.
    json a = ok({{"cmd", "tap"}, {"x", 360}, {"y", 1000}});
    // The tap names what lies under the point in its answer, before the step that delivers the
    // messages.
    EXPECT_EQ(a["hit"], "Clam");
    EXPECT_EQ(a["ui"], false);
    ok({{"cmd", "step"}});
    EXPECT_EQ(takeJournal(), (Lines{"clam.onPress", "clam.onRelease"}));
    a = ok({{"cmd", "tap"}, {"x", 360}, {"y", 280}});
    EXPECT_EQ(a["hit"], "Canvas/ButtonOk");
    EXPECT_EQ(a["ui"], true);
    // The button sits on an object with two receivers, so its one message leaves two notes. No
    // "clam." note may appear, since a tap taken by the UI must not reach the scene behind it.
    ok({{"cmd", "step"}});
    EXPECT_EQ(takeJournal(), (Lines{"gc.TakeInt 5", "tick.TakeInt 5"})) << "the UI takes the tap";

    // A click names the button instead of a point and skips the input step, so the notes are there
    // without a `step`. The same shortcut is why it is refused for an object that is not a usable
    // button.
    ok({{"cmd", "click"}, {"path", "Canvas/ButtonOk"}});
    EXPECT_EQ(takeJournal(), (Lines{"gc.TakeInt 5", "tick.TakeInt 5"})) << "a click is delivered at once";
    EXPECT_NE(fails({{"cmd", "click"}, {"path", "Sand"}}).find("needs an active, interactable button"),
              std::string::npos);

    // The drag runs its frames itself: press and release are both in the journal when it answers.
    // Those frames may bring notes of other objects, so the clam's are picked out by their prefix.
    ok({{"cmd", "drag"}, {"from", {360, 1000}}, {"to", {400, 1000}}, {"frames", 2}});
    Lines clam;
    for (const auto& l : takeJournal())
        if (l.rfind("clam.", 0) == 0)
            clam.push_back(l);
    EXPECT_EQ(clam, (Lines{"clam.onPress", "clam.onRelease"}));

    // The key goes down in the next frame, and `keyDown` is asked before another frame runs, while
    // the key still counts as newly pressed. Keys are given by number, and a name such as "Escape"
    // is refused.
    ok({{"cmd", "key"}, {"code", 27}});
    ok({{"cmd", "step"}});
    EXPECT_TRUE(engine().input().keyDown(27)) << "the key went down in that frame";
    EXPECT_NE(fails({{"cmd", "key"}, {"code", "Escape"}}).find("key code"), std::string::npos);
}

TEST_F(DriverTest, ATapAfterASetInTheSameFrameSeesTheNewLayout) {
    bootProbe();
    // This first tap matters: it has the button's rectangle worked out once, so that there is an
    // old layout which the later taps could wrongly use.
    EXPECT_EQ(ok({{"cmd", "tap"}, {"x", 360}, {"y", 280}})["hit"], "Canvas/ButtonOk");
    // Shrink the button to the top tenth of the screen, then tap the same point before any frame runs.
    ok({{"cmd", "set"},
        {"path", "Canvas/ButtonOk"},
        {"component", "RectTransform"},
        {"field", "anchorMin"},
        {"value", {0, 0.9}}});
    // No `step` stands between the taps, so the tap itself has to bring the layout up to date.
    // Anchors count from the bottom, pixels from the top: with anchorMin y at 0.9, y 280 is now
    // below the button and y 60 is inside it.
    json a = ok({{"cmd", "tap"}, {"x", 360}, {"y", 280}});
    EXPECT_NE(a["hit"], "Canvas/ButtonOk") << "the press must not use the rectangle from before the set";
    EXPECT_EQ(ok({{"cmd", "tap"}, {"x", 360}, {"y", 60}})["hit"], "Canvas/ButtonOk");
}

TEST_F(DriverTest, SendRunsAMessageAtOnceAndHostQueuesOneForTheNextFrame) {
    bootProbe();
    // Two behaviours on the one object take the message, hence two receivers and two notes. They
    // run before the answer comes back, with no `step` needed.
    EXPECT_EQ(ok({{"cmd", "send"},
                  {"path", HOGGameController::controllerName},
                  {"message", "TakeString"},
                  {"arg", "pearl"}})["receivers"],
              2);
    EXPECT_EQ(takeJournal(), (Lines{"gc.TakeString pearl", "tick.TakeString pearl"}));
    // An object is passed as an argument in the same "ref" form that `set` uses for references.
    ok({{"cmd", "send"},
        {"path", HOGGameController::controllerName},
        {"message", "TakeObject"},
        {"arg", {{"ref", "Sand"}}}});
    EXPECT_EQ(takeJournal(), (Lines{"gc.TakeObject Sand", "tick.TakeObject Sand"}));
    // A message that nobody takes is no error. The answer is ok with a count of 0, so a script has
    // to look at "receivers" to notice a misspelt name.
    EXPECT_EQ(ok({{"cmd", "send"}, {"path", "Sand"}, {"message", "Ping"}})["receivers"], 0);

    // The text "true" must arrive as a string and not be turned into a switch on the way.
    ok({{"cmd", "host"}, {"object", "GCIcons"}, {"method", "TakeString"}, {"arg", "true"}});
    EXPECT_EQ(takeJournal(), Lines{});
    ok({{"cmd", "step"}});
    // The frame that delivers the notice also lets the ticking probe write its per-frame notes, so
    // the journal is filtered before it is compared.
    Lines got;
    for (const auto& l : takeJournal())
        if (l.find("TakeString") != std::string::npos)
            got.push_back(l);
    EXPECT_EQ(got, (Lines{"gc.TakeString true", "tick.TakeString true"}));

    // The host reaches only the operations its receivers list for it; send still reaches every one.
    ok({{"cmd", "log"}});
    // The command itself succeeds, because the notice is merely queued. It is dropped in the frame
    // that would deliver it, and the log line is the sole sign of that.
    ok({{"cmd", "host"}, {"object", "GCIcons"}, {"method", "Ping"}});
    ok({{"cmd", "step"}});
    for (const auto& l : takeJournal())
        EXPECT_EQ(l.find("Ping"), std::string::npos) << l;
    EXPECT_EQ(ok({{"cmd", "log"}})["lines"], json::array({"Host notice dropped: GCIcons.Ping"}));
    // Arguments from the host are strings, even for an operation that takes a number, so the bare
    // 3 is refused.
    EXPECT_NE(
        fails({{"cmd", "host"}, {"object", "GCIcons"}, {"method", "TakeInt"}, {"arg", 3}}).find("string"),
        std::string::npos);
}

TEST_F(DriverTest, FindAndObjectNameObjectsByUniquePaths) {
    ok({{"cmd", "boot"}, {"data", dataDir}});
    // Made at run time from a template, the object gets "(Clone)" added to its name, and the
    // commands below must find it under that name.
    engine().instantiate(engine().templateNamed("FindObject"), {1, 2, 0}, {0, 0, 0});
    EXPECT_EQ(ok({{"cmd", "find"}, {"name", "FindObject(Clone)"}}),
              (json{{"ok", true}, {"found", true}, {"path", "FindObject(Clone)"}}));
    // Not finding a name is a normal answer with "found" false, whereas a command that has to act
    // on a missing object fails.
    EXPECT_EQ(ok({{"cmd", "find"}, {"name", "Kraken"}})["found"], false);

    // Two children of "Reef" are called "Coral", so a path needs an index to tell them apart. The
    // "children" list below gives bare names without it.
    json o = ok({{"cmd", "object"}, {"path", "Reef/Coral[1]"}});
    EXPECT_EQ(o["path"], "Reef/Coral[1]");
    o = ok({{"cmd", "object"}, {"path", "FindObject(Clone)"}});
    EXPECT_EQ(o["name"], "FindObject(Clone)");
    EXPECT_EQ(o["tag"], "Untagged");
    EXPECT_EQ(o["active"], true);
    EXPECT_EQ(o["position"], (json{1, 2, 0}));
    EXPECT_EQ(o["components"], (json{"SpriteRenderer"}));
    EXPECT_EQ(ok({{"cmd", "object"}, {"path", "Reef"}})["children"], (json{"Coral", "Coral"}));
}

TEST_F(DriverTest, PrefsCommandsSaveAtOnceAndABootOnTheSameFolderReadsThem) {
    std::string dir = tempStore();
    // "prefs" names a folder, in which the driver keeps its store file. The later boot on the same
    // folder has to find what this one saved.
    ok({{"cmd", "boot"}, {"data", dataDir}, {"prefs", dir}});
    ok({{"cmd", "putpref"}, {"key", "TOTAL_COINS_PREF"}, {"kind", "int"}, {"value", 5}});
    ok({{"cmd", "putpref"}, {"key", "VOLUME"}, {"kind", "float"}, {"value", 0.5}});
    ok({{"cmd", "putpref"}, {"key", "NAME"}, {"kind", "string"}, {"value", "Sea 1"}});
    ok({{"cmd", "delpref"}, {"key", "NAME"}});
    // The value must fit the stated kind. The refused key "X" is missing from the committed values
    // compared below.
    EXPECT_NE(fails({{"cmd", "putpref"}, {"key", "X"}, {"kind", "int"}, {"value", "five"}}).find("\"kind\""),
              std::string::npos);
    // Put through the engine and not through `putpref`, this value is held back until the game
    // saves. That makes it the one entry under "pending".
    engine().prefs().setInt("PENDING", 1);
    json p = ok({{"cmd", "prefs"}});
    EXPECT_EQ(p["committed"], (json{{"TOTAL_COINS_PREF", {{"kind", "int"}, {"value", 5}}},
                                    {"VOLUME", {{"kind", "float"}, {"value", 0.5}}}}));
    EXPECT_EQ(p["pending"], (json{{"PENDING", {{"kind", "int"}, {"value", 1}}}}));

    // Booting again does not save what was pending: the two committed values return and "PENDING"
    // is lost.
    ok({{"cmd", "boot"}, {"data", dataDir}, {"prefs", dir}});
    p = ok({{"cmd", "prefs"}});
    EXPECT_EQ(p["committed"].size(), 2u) << "saved values come back; the unsaved put does not";
    EXPECT_EQ(p["committed"]["TOTAL_COINS_PREF"]["value"], 5);

    ok({{"cmd", "quit"}});
    std::filesystem::remove(SqlitePrefsStore::fileIn(dir));
    {
        // The inner block closes the stream, which writes the text out before the next driver
        // opens the file.
        std::ofstream junk(SqlitePrefsStore::fileIn(dir));
        junk << "not a store";
    }
    // A new driver without any earlier boot, so that the answer can come from nothing but the
    // damaged file. The reason given by the store passes through `openSqlite` into the boot's
    // answer.
    Driver again(openSqlite);
    json a = again.handle({{"cmd", "boot"}, {"data", dataDir}, {"prefs", dir}});
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a.value("error", "").find("not a preferences store"), std::string::npos) << a.dump();
}

TEST_F(DriverTest, LogAndHostcallsHandOverWhatHappenedSinceTheLastAsk) {
    ok({{"cmd", "boot"}, {"data", dataDir}});
    Log::write("a line of the game");
    EXPECT_EQ(ok({{"cmd", "log"}})["lines"], (json{"a line of the game"}));
    // Asking hands the lines over and empties the list, so a second ask in a row gets an empty
    // array.
    EXPECT_EQ(ok({{"cmd", "log"}})["lines"], json::array());

    engine().callHost("RateApp", {3});
    engine().callHost("cms_banner", {std::string("show")});
    EXPECT_EQ(ok({{"cmd", "hostcalls"}})["calls"],
              (json{{{"method", "RateApp"}, {"args", {3}}, {"failed", false}},
                    {{"method", "cms_banner"}, {"args", {"show"}}, {"failed", false}}}));
    EXPECT_EQ(ok({{"cmd", "hostcalls"}})["calls"], json::array());

    // Without a host the call throws to its caller, but it is recorded all the same, with "failed"
    // set. A script can thus see what the game tried to do.
    ok({{"cmd", "boot"}, {"data", dataDir}, {"host", "none"}});
    EXPECT_THROW(engine().callHost("RateApp", {3}), HostError);
    EXPECT_EQ(ok({{"cmd", "hostcalls"}})["calls"][0]["failed"], true);
}

TEST_F(DriverTest, ABadLineGetsAnErrorAnswerAndTheDriverGoesOn) {
    struct Case {
        const char* line;
        const char* error; ///< The start of the error.
    } cases[] = {
        {"{\"cmd\": \"step\"", "bad JSON"},
        {"[1, 2]", "a command is a JSON object"},
        {"{\"cmd\": \"fly\"}", "not booted"},
        {"{\"frames\": 3}", "missing \"cmd\""},
    };
    // These go through `handleLine`, which takes raw text, since broken JSON cannot be given to
    // `handle` as a value. `rfind` from position 0 tests that the error begins with the expected
    // words.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        json a = json::parse(driver.handleLine(c.line));
        EXPECT_EQ(a["ok"], false);
        EXPECT_EQ(a["error"].get<std::string>().rfind(c.error, 0), 0u) << a.dump();
    }
    ok({{"cmd", "boot"}, {"data", dataDir}});
    // Before the boot the same "fly" got "not booted": whether a game runs is looked at before
    // whether the command is known.
    const std::string unknown = fails({{"cmd", "fly"}});
    EXPECT_EQ(unknown.rfind("unknown command \"fly\"", 0), 0u) << unknown;
    // The names come from the driver's own table, so a command added there must show up in this
    // error too.
    for (const Driver::Command& command : Driver::commands())
        EXPECT_NE(unknown.find(command.name), std::string::npos) << "the error lists " << command.name;
    EXPECT_NE(fails({{"cmd", "step"}, {"frames", -1}}).find("frames"), std::string::npos);
    EXPECT_EQ(json::parse(driver.handleLine("{\"cmd\": \"scene\"}"))["scene"], "Main") << "still answering";
    EXPECT_FALSE(driver.finished());
    ok({{"cmd", "quit"}});
    EXPECT_TRUE(driver.finished());
}

TEST(DriverCommands, TheReadmeListsEveryCommandOfTheTableAndNoOther) {
    std::ifstream readme(std::string(REEF_DATA_DIR) + "/../README.md");
    std::stringstream text;
    text << readme.rdbuf();
    const std::string all = text.str();
    // A README that cannot be read leaves `all` empty, and the ASSERT below then stops the test
    // before `substr` is given a bad position.
    const std::size_t from = all.find("Commands: ");
    ASSERT_NE(from, std::string::npos) << "the README has a list of commands";
    // The list ends with its sentence.
    const std::string list = all.substr(from, std::min(all.find(". ", from), all.find(".\n", from)) - from);
    std::set<std::string> listed;
    // Walks the backticks in pairs. In "`boot`, `step`" the first pair is at 0 and 5, which gives
    // "boot"; the search goes on from 6 and finds the next opening one at 8. Without `at = end`
    // the closing tick would be taken for an opening one.
    for (std::size_t at = list.find('`'); at != std::string::npos; at = list.find('`', at + 1)) {
        const std::size_t end = list.find('`', at + 1);
        listed.insert(list.substr(at + 1, end - at - 1));
        at = end;
    }
    std::set<std::string> table;
    for (const Driver::Command& command : Driver::commands())
        table.insert(std::string(command.name));
    // Both sides are sets, so order and repeats in the README do not matter, but a name missing on
    // either side does.
    EXPECT_EQ(listed, table);
}

TEST_F(DriverTest, ALineFromOutsideNeverStopsTheDriver) {
    bootProbe();
    // Well-formed JSON, so it passes the parser. As a line of its own it is refused for not being
    // an object, and as the value of a `set` for its depth.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The start of a command left open at its value; a case completes it with the value and a
    // closing brace.
    const std::string set = R"({"cmd":"set","path":"GCIcons","component":"Probe","field":"numbers","value":)";
    // The large integers are chosen to look harmless if cut to 32 bits: 4294967299 would become 3
    // frames, 4294967297 key code 1, and the seed 4294967296 would become 0. They must be refused
    // by range before any conversion.
    struct Case {
        const char* name;
        std::string line;
        const char* error; ///< A part of the error.
    } cases[] = {
        {"a parse error quoting bytes that are not UTF-8", "{\"cmd\": \xc3\xa9}", "bad JSON"},
        {"a lone byte that is not UTF-8", "\xff", "bad JSON"},
        {"a number too large for a double", "1e999", "bad JSON"},
        {"a frame time too large for a double", R"({"cmd":"step","dt":1e400})", "bad JSON"},
        {"a 400-digit integer", "{\"cmd\":\"step\",\"frames\":" + std::string(400, '9') + "}", "bad JSON"},
        {"a whole line nested 100000 deep", deep, "a command is a JSON object"},
        {"a set of a value nested 100000 deep", set + deep + "}", "nested deeper than 100 levels"},
        {"frames past the int range", R"({"cmd":"step","frames":4294967299})", "\"frames\" is an integer"},
        {"frames as a huge float", R"({"cmd":"step","frames":1e10})", "\"frames\" is an integer"},
        {"an index as a huge float",
         R"({"cmd":"get","path":"GCIcons","component":"Probe","field":"count","index":1e10})",
         "\"index\" is an integer"},
        {"an int preference past the int range",
         R"({"cmd":"putpref","key":"K","kind":"int","value":1099511627776})", "\"value\" is an integer"},
        {"a seed past 32 bits", R"({"cmd":"boot","seed":4294967296})", "\"seed\" is an integer"},
        {"a key code past the int range", R"({"cmd":"key","code":4294967297})", "\"code\" is an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string answer = driver.handleLine(c.line);
        // The last argument turns exceptions off, so an answer that is not JSON gives a discarded
        // value. The ASSERT then reports it and stops before the lookups, which need an object.
        json a = json::parse(answer, nullptr, false);
        ASSERT_TRUE(a.is_object()) << "one JSON answer in valid UTF-8: " << answer.substr(0, 200);
        EXPECT_EQ(a["ok"], false);
        EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << a["error"];
        EXPECT_LT(answer.size(), 1000u) << "the offending value is not dumped";
        // This also holds after the case with the bad seed: a boot refused for its arguments
        // leaves the running game in place.
        EXPECT_EQ(ok({{"cmd", "scene"}})["scene"], "Probe") << "the driver reads on";
    }
    EXPECT_EQ(ok({{"cmd", "prefs"}})["committed"], json::object()) << "nothing stored by a refused putpref";
    // JSON text has no way to write NaN, so this one goes in as a value through `handle`.
    EXPECT_NE(fails({{"cmd", "step"}, {"dt", std::nan("")}}).find("dt"), std::string::npos)
        << "NaN is no time";
}

TEST_F(DriverTest, AFailedBootLeavesNoGameToCommand) {
    ok({{"cmd", "boot"}, {"data", dataDir}});
    // The first boot succeeded, and its game must be gone after the second one fails. Otherwise
    // later commands would quietly act on the old game.
    EXPECT_NE(fails({{"cmd", "boot"}, {"data", "/nonexistent"}}).find("/nonexistent"), std::string::npos);
    for (const json& c : {json{{"cmd", "load"}, {"scene", "Main"}}, json{{"cmd", "tap"}, {"x", 1}, {"y", 1}},
                          json{{"cmd", "send"}, {"path", "Main"}, {"message", "Ping"}}}) {
        SCOPED_TRACE(c.dump());
        EXPECT_EQ(fails(c).rfind("not booted", 0), 0u);
    }
}
