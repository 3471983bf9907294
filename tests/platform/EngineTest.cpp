// The engine's frame, objects, copies, destruction, scene loads, lookups and presses, on small scenes
// written inside each test.
#include "support/Probe.hpp"
#include "support/TestGame.hpp"

#include "platform/Assets.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/EventSystem.hpp"
#include "platform/Log.hpp"
#include "platform/RectTransform.hpp"

#include <gtest/gtest.h>

#include <cstdio>

using namespace reef;
using nlohmann::json;
using test::journal;
using test::Probe;
using test::takeJournal;
using Lines = std::vector<std::string>;

namespace {

// Builds the scene JSON of one object. The components key is written even when the list is empty,
// while children appears only when there are some. Further keys such as tag, active or transform
// are set by the caller on the result.
json object(const std::string& name, json components = json::array(), json children = json::array()) {
    // Each element here is a pair that starts with a string, so nlohmann builds a JSON object.
    // Lists of components and children go through json::array() instead, which keeps them arrays
    // whatever they hold.
    json o = {{"name", name}, {"components", std::move(components)}};
    if (!children.empty())
        o["children"] = std::move(children);
    return o;
}

// Builds a Probe component whose label starts its journal lines. The keys of extra are merged in
// last, so a key that is already there, such as label, would be replaced by the one in extra.
json probe(const std::string& label, json extra = json::object()) {
    json c = {{"type", "Probe"}, {"label", label}};
    c.update(extra);
    return c;
}

std::string fixed2(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Notes every step of the frame that the frame-order test looks at.
class FrameProbe : public BehaviourOf<FrameProbe> {
public:
    static constexpr std::string_view typeName = "FrameProbe";
    std::string label;
    // The label comes from the scene JSON, so several probes in one scene can be told apart in the
    // shared journal.
    void reflect(Reflector& r) override { r("label", label); }
    // Gives the methods that can be called by name. The names must match the strings used by the
    // callers: postHostMessage() passes "Host" and invoke() passes "Delayed". Host takes the
    // message's text, Delayed takes nothing.
    static std::vector<MessageEntry> messages() {
        return {message<&FrameProbe::Host>("Host"), message<&FrameProbe::Delayed>("Delayed")};
    }
    // Lists Host, the message the frame-order test posts with postHostMessage(). Delayed is
    // reached through invoke() instead.
    static constexpr std::string_view hostNotices[] = {"Host"};
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    // The position is part of the line because it shows which side of the physics step the
    // callback ran on: before the body moves, x is still 0.00.
    void fixedUpdate() override { note("fixedUpdate x=" + fixed2(transform().position().x)); }
    void onPress() override { note("onPress"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void Host(std::string arg) { note("host " + arg); }
    void Delayed() { note("delayed call"); }
    // Started before the frame, it waits at the co_await and notes the position once the fixed
    // step is done. With a velocity of 1 and a step of 0.02 s it reads x=0.02, where fixedUpdate
    // of the same step read 0.00.
    Routine AfterFixedStep() {
        co_await WaitForFixedStep{};
        note("fixed routine x=" + fixed2(transform().position().x));
    }
    // Has no position to show, so its place in the journal, after the updates and before the
    // destruction, is what the test checks.
    Routine NextFrame() {
        co_await WaitForFrame{};
        note("frame routine");
    }
    void note(const std::string& what) { journal().push_back(label + "." + what); }
};

// Notes where a press began and where the last drag step saw the pointer.
class DragProbe : public BehaviourOf<DragProbe> {
public:
    static constexpr std::string_view typeName = "DragProbe";
    // Reads the pointer from the input at the moment of the press. When a slide turns into a drag,
    // this shows whether the press is reported where the finger came down or where it had got to.
    void onPress() override {
        journal().push_back("swipe pressed at x=" + fixed2(engine().input().mousePosition().x));
    }
    // Overwrites the value at each drag step and writes nothing to the journal, so a test does not
    // depend on how many drag steps there were.
    void onDrag() override { lastX = engine().input().mousePosition().x; }
    // Stays at -1 when no drag step came. The screen points used by the test all have a positive
    // x, so the two cannot be confused.
    float lastX = -1;
};

// Notes, when destroyed, whether what it looks at can still be reached by handle and by path.
class Looker : public BehaviourOf<Looker> {
public:
    static constexpr std::string_view typeName = "Looker";
    ObjectRef other;
    void reflect(Reflector& r) override { r("other", other); }
    // Tries three ways to reach the object: the handle, the path and the name. Each that works
    // adds a word, so the bare line "looker sees" means none did. The path and name are fixed, so
    // the scene must use a board named Board with a child A.
    void onDestroy() override {
        journal().push_back(std::string("looker sees") + (other ? " handle" : "") +
                            (engine().findByPath("Board/A") ? " path" : "") +
                            (engine().find("A") ? " name" : ""));
    }
};

// On its destruction, makes a handle to an object it knows only by pointer (so no handle was made to it
// before) and notes what the handle reads.
class LastLook : public BehaviourOf<LastLook> {
public:
    // The test adds this one straight to an object with add<LastLook>(), so it has no reflect()
    // and is not among the types the fixture registers.
    static constexpr std::string_view typeName = "LastLook";
    // A plain pointer, which does not notice the end of its object. It may be used in onDestroy
    // only while that object's memory is still there, so both objects must end in the same
    // destruction step.
    SceneObject* other = nullptr;
    // Points at a variable of the test, as read does, so that the results outlive this behaviour.
    // Both must be set before the object is destroyed, because onDestroy writes through them
    // without a check.
    ObjectRef* seen = nullptr;
    SceneObject** read = nullptr;
    void onDestroy() override {
        *seen = ObjectRef(other);
        *read = seen->get();
    }
};

// Gives each test its own world with the probe types registered, since GoogleTest builds a new
// fixture for every test. Tests load a scene, step the world and compare the journal the probes
// wrote.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        // Types are registered before a test loads a scene, because the scenes name their
        // components by type.
        test::registerProbes(w.types());
        w.types().add<FrameProbe>();
        w.types().add<DragProbe>();
        w.types().add<Looker>();
        // The journal is reached through a free function and not through the world, so lines from
        // an earlier test could still be in it. Taking them here starts each test with an empty
        // one.
        takeJournal();
    }
    Engine& e() { return w.engine(); }
    test::TestWorld w;
};

} // namespace

// The order of one frame, as the engine's documentation gives it: scene load, host messages, fixed steps
// (callbacks, physics, routines), input, starts then updates, routines and delayed calls, destruction.
TEST_F(EngineTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    // The scene that the frame under test will load. It has a parent and a child, so the journal
    // shows that both are awake before either is enabled, and both started before any update.
    w.addScene(
        "B",
        json::array({object(
            "Fresh", json::array({{{"type", "FrameProbe"}, {"label", "fresh"}}}),
            json::array({object("Child", json::array({{{"type", "FrameProbe"}, {"label", "child"}}}))}))}),
        1);
    // Each object serves one part of the frame: Rec notes most of the steps, Old ends with the
    // scene load, and Doomed ends in the destruction step. The body on Rec moves by its velocity
    // of 1 along x.
    w.loadScene(
        "A",
        json::array(
            {object("Rec",
                    json::array({{{"type", "FrameProbe"}, {"label", "rec"}},
                                 {{"type", "Rigidbody2D"}, {"isKinematic", true}, {"velocity", {1, 0}}}})),
             object("Doomed", json::array({probe("doomed")})), object("Old", json::array({probe("old")}))}));
    SceneObject& rec = w.at("Rec");
    // Rec and Doomed must outlive the load of scene B. Without the mark on Doomed it would end
    // with Old at the start of the frame, and nothing would be left to show the destruction step.
    e().dontDestroyOnLoad(&rec);
    e().dontDestroyOnLoad(&w.at("Doomed"));
    // Uses up the first frame, so that rec.start and the other starts of scene A do not turn up in
    // the frame under test.
    w.step();
    // The body has been moving since the first step. Putting it back at 0 makes the two positions
    // in the journal exactly 0.00 and 0.02.
    rec.transform.setLocalPosition({0, 0, 0});
    auto* fp = rec.get<FrameProbe>();
    // From here to loadScene(), one piece of work is queued for each step of the frame. The
    // requests come in an order unlike the expected one, the scene load last though it runs first,
    // so an engine that simply ran them as they came would fail.
    fp->startRoutine(fp->AfterFixedStep());
    fp->startRoutine(fp->NextFrame());
    fp->invoke("Delayed", 0);
    e().postHostMessage({"Rec", "Host", "hi"});
    e().pressObject(&rec);
    e().destroy(&w.at("Doomed"));
    ASSERT_TRUE(e().loadScene("B"));
    takeJournal();

    // A frame of 0.02 s holds one fixed step, so fixedUpdate appears once in the expected lines.
    w.step(1, 0.02f);

    // Rec is updated before Fresh and Child because the survivor was there before the new scene.
    // It has no start line, having started in the frame before.
    EXPECT_EQ(takeJournal(), (Lines{"old.onDisable", "old.onDestroy", // 1. scene load
                                    "fresh.awake", "child.awake", "fresh.onEnable", "child.onEnable",
                                    "rec.host hi",                                        // 2. host
                                    "rec.fixedUpdate x=0.00", "rec.fixed routine x=0.02", // 3. fixed step
                                    "rec.onPress",                                        // 4. input
                                    "fresh.start", "child.start", "rec.update", "fresh.update",
                                    "child.update",                           // 5. starts, updates
                                    "rec.frame routine", "rec.delayed call",  // 6. routines, calls
                                    "doomed.onDisable", "doomed.onDestroy"})) // 7. destruction
        << "the frame's steps ran out of order";
}

TEST_F(EngineTest, ACopyOfATemplateIsADeepCopyWithItsInnerReferencesRepointed) {
    w.loadScene("A", json::array({object("Sand")}));
    // The references run both ways, from the root to its child and from the child to its root.
    // They are written as paths that begin at the template's own root.
    w.addTemplate(object(
        "Crab",
        json::array({probe("crab", {{"count", 3}, {"numbers", {1, 2}}, {"target", {{"ref", "Crab/Claw"}}}})}),
        json::array({object("Claw", json::array({probe("claw", {{"target", {{"ref", "Crab"}}}})}))})));
    TemplateRef crab = e().templateNamed("Crab");
    ASSERT_TRUE(crab);

    // The position differs from the template's, so the check below shows that the copy took the
    // one it was given.
    SceneObject* copy = e().instantiate(crab, {1, 2, 0}, {0, 0, 90});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Crab(Clone)");
    EXPECT_EQ(copy->transform.position(), (Vec3{1, 2, 0}));
    SceneObject* claw = copy->findChild("Claw");
    ASSERT_NE(claw, nullptr) << "the children are copied";
    auto* p = copy->get<Probe>();
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(p->target.get(), claw) << "a reference inside the copied tree points into the copy";
    EXPECT_EQ(claw->get<Probe>()->target.get(), copy);
    EXPECT_EQ(takeJournal(), (Lines{"crab.awake", "claw.awake", "crab.onEnable", "claw.onEnable"}))
        << "creation callbacks run at once, start waits for the frame";

    w.step();
    EXPECT_EQ(takeJournal(), (Lines{"crab.start", "claw.start"}));
    // Changes the copy after it was made. If copy and template shared their data, the count of 3
    // read from the template next would have become 9.
    p->count = 9;
    EXPECT_EQ(crab.proto->get<Probe>()->count, 3) << "the template is not touched by its copies";
}

TEST_F(EngineTest, ACopyOfALiveObjectKeepsOutsideReferencesAndGetsItsOwnPressArea) {
    w.loadScene(
        "A", json::array({object("Main Camera", json::array({{{"type", "Camera"}}})), object("Sand"),
                          object("Shell", json::array({probe("shell", {{"target", {{"ref", "Sand"}}}}),
                                                       {{"type", "CircleCollider2D"}, {"radius", 0.5}}}))}));
    SceneObject& shell = w.at("Shell");
    // This form of instantiate() copies an object that lives in the scene, where the test above
    // copies a template.
    SceneObject* copy = e().instantiate(shell);
    // Moves the copy 3 units away. Both circles have a radius of 0.5, so they no longer overlap
    // and a hit can belong to one of them only.
    copy->transform.setPosition({3, 0, 0});
    EXPECT_EQ(copy->get<Probe>()->target.get(), &w.at("Sand")) << "a reference out of the copied tree stays";

    // Starts as true, so the check for false below also shows that hitTest() wrote its answer.
    bool isUi = true;
    Vec2 at = e().mainCamera()->worldToScreen({3, 0, 0});
    EXPECT_EQ(e().hitTest(at, isUi), copy) << "the copy's press area is live";
    EXPECT_FALSE(isUi);
    EXPECT_EQ(e().hitTest(e().mainCamera()->worldToScreen({0, 0, 0}), isUi), &shell)
        << "the original's press area still counts";
}

// A behaviour keeps its engine; the engine's own components reach it through their object. Two engines side
// by side, so that a component answering the other one, or its template's, shows.
TEST_F(EngineTest, EveryComponentReachesTheEngineItsObjectLivesInHoweverItWasMade) {
    test::TestWorld other;
    // The fixture registers the probes in its own world. The second world has its own types and
    // needs them too.
    test::registerProbes(other.types());
    for (test::TestWorld* world : {&w, &other}) {
        world->loadScene("A",
                         json::array({object("Shell", json::array({probe("shell"), {{"type", "Camera"}}}))}));
        world->addTemplate(object("Crab", json::array({probe("crab"), {{"type", "CircleCollider2D"}}}),
                                  json::array({object("Claw", json::array({probe("claw")}))})));
    }
    // Runs after both worlds are filled, so both engines already hold the same scene and template
    // when the first copy is made.
    for (test::TestWorld* world : {&w, &other}) {
        Engine& engine = world->engine();
        // Three ways to come by an object follow: a copy of a template, a copy of a live object,
        // and an empty object that gets its components one by one. The objects loaded with the
        // scene are covered by Shell itself.
        SceneObject* planned = engine.instantiate(engine.templateNamed("Crab"), {0, 0, 0}, {});
        SceneObject* walked = engine.instantiate(world->at("Shell"));
        SceneObject* added = engine.createObject("Added");
        added->add<Probe>();
        added->add<CircleCollider2D>();
        for (SceneObject* o : {planned, planned->findChild("Claw"), walked, added, &world->at("Shell")})
            for (const auto& c : o->components()) {
                EXPECT_EQ(&c->engine(), &engine) << o->name << ": " << c->type().name;
                // The cast gives null for a component that is not a Behaviour, and that one gets
                // only the check above. For a behaviour the question is asked again through its
                // own type.
                if (const auto* b = dynamic_cast<const Behaviour*>(c.get())) {
                    EXPECT_EQ(&b->engine(), &engine) << o->name << ": its behaviour's own pointer";
                }
            }
    }
}

TEST_F(EngineTest, DestructionHappensAtTheEndOfTheFrameOrAfterItsDelay) {
    w.loadScene("A", json::array({object("Now", json::array({probe("now")})),
                                  object("Later", json::array({probe("later")}))}));
    // Lets both objects start first, so the frames counted below hold nothing but the destruction.
    w.step();
    ObjectRef now(&w.at("Now")), later(&w.at("Later"));
    e().destroy(now.get());
    EXPECT_EQ(e().find("Now"), now.get()) << "still there until the frame ends";
    e().destroy(later.get(), 0.1f);
    // Drops the awake, enable and start lines. The next journal must then hold the two lines of
    // Now alone, and would also show Later if it ended too early.
    takeJournal();

    w.step(1, 0.02f);
    EXPECT_FALSE(now) << "handles to a destroyed object read as gone";
    EXPECT_EQ(takeJournal(), (Lines{"now.onDisable", "now.onDestroy"}));
    w.step(3, 0.02f); // 0.08 s after the request
    EXPECT_TRUE(later) << "the delay has not run out";
    w.step(1, 0.02f); // 0.10 s after
    EXPECT_FALSE(later) << "destroyed at the end of the frame in which the delay ran out";
}

TEST_F(EngineTest, HandlesToAnObjectAreEqualAndOneMadeAfterItWasDestroyedReadsAsGone) {
    w.loadScene("A", json::array());
    SceneObject* plain = e().createObject("Plain");
    SceneObject* watcher = e().createObject("Watcher");
    const ObjectRef kept(watcher);
    ObjectRef seen;
    // Starts at a real object, so finding null after the step proves that onDestroy ran and wrote
    // the result.
    SceneObject* read = watcher;
    auto& look = watcher->add<LastLook>();
    look.other = plain;
    look.seen = &seen;
    look.read = &read;
    EXPECT_EQ(ObjectRef(watcher), kept);
    EXPECT_EQ(kept.get(), watcher);

    // "Plain" goes first, so it is destroyed (and not yet freed) when the watcher's onDestroy runs.
    e().destroy(plain);
    // Both requests fall in the same frame. The watcher's callback therefore runs in the same
    // destruction step, while the memory its plain pointer leads to still exists.
    e().destroy(watcher);
    w.step(1, 0.02f);
    EXPECT_EQ(read, nullptr);
    EXPECT_FALSE(seen);
    EXPECT_FALSE(kept);
    // Made after both objects are gone, so it can take over a slot that an old handle still refers
    // to. The old handle must neither come back to life nor equal the new one.
    ObjectRef fresh(e().createObject("Fresh"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->name, "Fresh");
    EXPECT_FALSE(kept) << "the slot a new object takes again leaves the old handles gone";
    EXPECT_NE(fresh, kept);
}

// Many objects end in one frame's destruction step; each ends once, and one already ended is out of
// reach of the later ones' callbacks.
TEST_F(EngineTest, ObjectsDestroyedInOneFrameEndOnceAndLeaveTheirListsInOrder) {
    // One row for each way that requests can overlap. The scene is the same for all: Board with
    // the children A, B, C and D, each with a probe labelled by its name in small letters.
    struct Case {
        const char* name;
        std::vector<std::string> destroyed; ///< Paths, in the order of the requests.
        Lines ends; ///< The probes' onDestroy lines, in order (a tree's from its root, children last first).
        // Must hold at least one entry, since the check of the root count reads the first. The
        // empty string stands for a board that is gone, which a board without children would not
        // give.
        std::vector<std::string> left; ///< The board's children after the frame ("" : no board).
    } cases[] = {
        {.name = "siblings",
         .destroyed = {"Board/A", "Board/C"},
         .ends = {"a.onDestroy", "c.onDestroy"},
         .left = {"B", "D"}},
        {.name = "the same twice",
         .destroyed = {"Board/B", "Board/B"},
         .ends = {"b.onDestroy"},
         .left = {"A", "C", "D"}},
        {.name = "a child, then its parent",
         .destroyed = {"Board/A", "Board"},
         .ends = {"a.onDestroy", "board.onDestroy", "d.onDestroy", "c.onDestroy", "b.onDestroy"},
         .left = {""}},
        {.name = "a parent, then its child",
         .destroyed = {"Board", "Board/D"},
         .ends = {"board.onDestroy", "d.onDestroy", "c.onDestroy", "b.onDestroy", "a.onDestroy"},
         .left = {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json kids = json::array();
        for (std::string n : {"A", "B", "C", "D"})
            kids.push_back(object(n, json::array({probe(std::string(1, char(n[0] - 'A' + 'a')))})));
        // Loading the scene again for each row gives it a full board, whatever the row before
        // destroyed.
        w.loadScene("A", json::array({object("Board", json::array({probe("board")}), kids)}));
        w.step();
        // The paths are looked up before the first request is made, so a path given twice yields
        // the same pointer twice, and a child is found even though its parent is destroyed as
        // well.
        std::vector<SceneObject*> doomed;
        for (const auto& path : c.destroyed)
            doomed.push_back(e().findByPath(path));
        for (SceneObject* o : doomed)
            e().destroy(o);
        takeJournal();
        w.step();
        // Keeps the onDestroy lines only. The onDisable lines would mix in between, and the rows
        // are about who ends, how often and in what order.
        Lines ends;
        for (const auto& line : takeJournal())
            if (line.find("onDestroy") != std::string::npos)
                ends.push_back(line);
        EXPECT_EQ(ends, c.ends);
        std::vector<std::string> left;
        if (SceneObject* board = e().findByPath("Board"))
            for (SceneObject* k : board->children())
                left.push_back(k->name);
        else
            left.push_back("");
        EXPECT_EQ(left, c.left);
        // The root count tells a board that really left the scene from one that merely could not
        // be found by its path.
        EXPECT_EQ(e().roots().size(), c.left.front().empty() ? 0u : 1u);
    }
    // Ended earlier in the same step: neither its handle nor its path reach it.
    w.loadScene("A", json::array({object("Board", json::array(), json::array({object("A"), object("B")}))}));
    w.step();
    // Sits on B and looks at A. A is destroyed first, so A has already ended when this callback
    // runs, although both go in the same step.
    w.at("Board/B").add<Looker>().other = ObjectRef(&w.at("Board/A"));
    e().destroy(&w.at("Board/A"));
    e().destroy(&w.at("Board/B"));
    takeJournal();
    w.step();
    EXPECT_EQ(takeJournal(), Lines{"looker sees"});
}

TEST_F(EngineTest, SurvivorsStayAcrossSceneLoadsAndTheRestEnds) {
    // The scene's index is 1, as scene A is the one loaded first.
    w.addScene("B", json::array({object("New")}), 1);
    w.loadScene("A", json::array({object("Keeper", json::array({probe("keeper")}),
                                         json::array({object("Pocket", json::array({probe("pocket")}))})),
                                  object("Leaver", json::array({probe("leaver")}))}));
    e().dontDestroyOnLoad(&w.at("Keeper/Pocket")); // marks the whole root
    takeJournal();
    ASSERT_TRUE(e().loadScene("B"));
    w.step();

    // No frame ran before the load, so the starts were still due. The survivors get theirs in the
    // new scene's first frame, while Leaver ends without ever having started.
    EXPECT_EQ(takeJournal(), (Lines{"leaver.onDisable", "leaver.onDestroy", "keeper.start", "pocket.start"}));
    EXPECT_NE(e().find("Keeper/Pocket"), nullptr);
    EXPECT_NE(e().find("New"), nullptr);
    EXPECT_EQ(e().find("Leaver"), nullptr);
    EXPECT_EQ(e().activeSceneName(), "B");
}

TEST_F(EngineTest, EachRootsPathLeadsBackToItEvenWhenASurvivorSharesItsName) {
    // Two roots share a name within the scene, and the survivor from scene A makes a third.
    w.addScene("B", json::array({object("Keeper"), object("Keeper")}), 1);
    w.loadScene("A", json::array({object("Keeper")}));
    e().dontDestroyOnLoad(&w.at("Keeper"));
    e().loadScene("B");
    w.step();
    std::vector<SceneObject*> roots = e().roots();
    ASSERT_EQ(roots.size(), 3u);
    for (SceneObject* r : roots) {
        SCOPED_TRACE(r->path());
        // A round trip: the path that an object gives is looked up again. If two of the roots gave
        // the same path, at least one of them would get the other back.
        EXPECT_EQ(e().findByPath(r->path()), r);
    }
}

TEST_F(EngineTest, FindSeesActiveObjectsByNameAndPathAndByTag) {
    // Hidden is switched off but its child Deep is not, which tests that find() looks at the
    // ancestors as well as at the object.
    json hidden = object("Hidden", json::array(), json::array({object("Deep")}));
    hidden["active"] = false;
    json enemy1 = object("Eel"), enemy2 = object("Ray"), enemy3 = object("Sleeper");
    enemy1["tag"] = enemy2["tag"] = enemy3["tag"] = "Enemy";
    enemy3["active"] = false;
    // Sleeper, the inactive one, comes first among the enemies. A search that ignored the active
    // state would return it instead of Eel.
    w.loadScene("A",
                json::array({object("Root", json::array(),
                                    json::array({object("Child"), hidden, object("Twin"), object("Twin")})),
                             enemy3, enemy1, enemy2}));

    EXPECT_EQ(e().find("Child"), &w.at("Root/Child"));
    EXPECT_NE(e().find("Root/Child"), nullptr);
    EXPECT_EQ(e().find("Hidden"), nullptr) << "find sees active objects only";
    EXPECT_EQ(e().find("Root/Hidden"), nullptr);
    EXPECT_EQ(e().find("Deep"), nullptr) << "nor the children of inactive ones";
    EXPECT_NE(e().findByPath("Root/Hidden/Deep"), nullptr) << "a path lookup for tools sees everything";
    // The number in brackets counts from 0 among siblings of the same name, so [1] is the second
    // Twin.
    SceneObject* second = e().findByPath("Root/Twin[1]");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, e().findByPath("Root/Twin[0]"));
    EXPECT_EQ(second->path(), "Root/Twin[1]") << "a path names one object even among same names";
    EXPECT_EQ(e().findWithTag("Enemy"), &w.at("Eel")) << "the first active object with the tag";
    // Eel and Ray are counted and the inactive Sleeper is not.
    EXPECT_EQ(e().findAllWithTag("Enemy").size(), 2u);
    EXPECT_EQ(e().findWithTag("Nobody"), nullptr);
}

TEST_F(EngineTest, ASceneLoadTakesEffectAtTheNextFrameAndTheLastRequestWins) {
    w.addScene("B", json::array({object("InB")}), 1);
    w.addScene("C", json::array({object("InC")}), 2);
    w.loadScene("A", json::array({object("InA")}));

    // Both requests are accepted, one by name and one by index. The second replaces the first, so
    // the step loads C and no object of B is found afterwards.
    EXPECT_TRUE(e().loadScene("B"));
    EXPECT_TRUE(e().loadScene(2));
    EXPECT_EQ(e().activeSceneName(), "A") << "nothing changes before the next frame";
    EXPECT_NE(e().find("InA"), nullptr);
    w.step();
    EXPECT_EQ(e().activeSceneName(), "C");
    EXPECT_EQ(e().activeSceneIndex(), 2);
    EXPECT_EQ(e().find("InA"), nullptr);
    EXPECT_EQ(e().find("InB"), nullptr);
    EXPECT_NE(e().find("InC"), nullptr);

    // Empties the log, so that the count of 2 below covers the two refused requests and nothing
    // before them.
    Log::take();
    EXPECT_FALSE(e().loadScene("Atlantis"));
    EXPECT_FALSE(e().loadScene(9));
    EXPECT_EQ(Log::take().size(), 2u) << "an unknown scene is logged";
    // A refused request must leave nothing waiting: the next frame still runs in scene C.
    w.step();
    EXPECT_EQ(e().activeSceneName(), "C");
}

// A screen press: the UI takes it first; if no control is under the pointer, the front-most press area
// (smallest z) gets it.
TEST_F(EngineTest, APressGoesToTheUiFirstThenToTheFrontMostPressArea) {
    // Makes a press area of radius 1 whose probe bears the object's name, so the journal tells
    // which area took the press.
    auto area = [](const std::string& name, float y, float z) {
        json o = object(name, json::array({probe(name), {{"type", "CircleCollider2D"}, {"radius", 1}}}));
        o["transform"] = {{"position", {0, y, z}}};
        return o;
    };
    json camera = object("Main Camera", json::array({{{"type", "Camera"}, {"orthographicSize", 5}}}));
    camera["tag"] = "MainCamera";
    // The anchors span the upper half of the screen and a size delta of 0 adds nothing to that, so
    // the button covers y 640 to 1280 over the full width.
    json button = object(
        "Panel", json::array({{{"type", "RectTransform"},
                               {"anchorMin", {0, 0.5}},
                               {"anchorMax", {1, 1}},
                               {"sizeDelta", {0, 0}}},
                              {{"type", "Button"},
                               {"onClick", {{{"target", "Receiver"}, {"op", "TakeInt"}, {"arg", 5}}}}}}));
    // The area "under" lies behind the button. "back" and "front" share one place in the lower
    // half and differ only in z, 1 against -1.
    w.loadScene("A",
                json::array({camera, object("EventSystem", json::array({{{"type", "EventSystem"}}})),
                             object("Canvas", json::array({{{"type", "Canvas"}}}), json::array({button})),
                             object("Receiver", json::array({probe("ui")})), area("under", 2.8f, 0),
                             area("back", -2.8f, 1), area("front", -2.8f, -1)}));
    w.step();
    takeJournal();
    // Puts the press and the release into the same frame, then returns what that one frame wrote.
    auto tap = [&](Vec2 p) {
        e().input().pointerDown(p);
        e().input().pointerUp(p);
        w.step();
        return takeJournal();
    };

    // Screen y 1000 of 1280 is world y 2.81, under the button; y 280 is world y -2.81.
    EXPECT_EQ(tap({360, 1000}), (Lines{"ui.TakeInt 5"}))
        << "the button takes the press, not the area under it";
    EXPECT_EQ(tap({360, 280}), (Lines{"front.onPress", "front.onRelease"})) << "only the front-most area";
    // Switches off the component and leaves the button in place. The same point that clicked the
    // button before now reaches the area beneath it.
    w.at("EventSystem").get<EventSystem>()->setEnabled(false);
    EXPECT_EQ(tap({360, 1000}), (Lines{"under.onPress", "under.onRelease"}))
        << "without an event system the UI takes nothing";
    // The point is about world (-2.66, -4.84), more than 3 units from the nearest centre, while
    // the areas have a radius of 1.
    EXPECT_EQ(tap({20, 20}), Lines{}) << "a press on nothing reaches nobody";
}

TEST_F(EngineTest, APressFindsControlsAndAreasWhereTheyAreNow) {
    json camera = object("Main Camera", json::array({{{"type", "Camera"}, {"orthographicSize", 5}}}));
    json button = object("Button", json::array({{{"type", "RectTransform"}, {"sizeDelta", {100, 100}}},
                                                {{"type", "Button"}},
                                                probe("button")}));
    json shell =
        object("Shell", json::array({probe("shell"), {{"type", "CircleCollider2D"}, {"radius", 1}}}));
    w.loadScene(
        "A",
        json::array({camera, object("EventSystem", json::array({{{"type", "EventSystem"}}})),
                     object("Canvas", json::array({{{"type", "Canvas"}}}), json::array({button})), shell}));
    w.step();
    Camera& cam = *e().mainCamera();
    bool isUi = false;
    // Button and Shell both lie at the middle of the screen, and the control is the one that is
    // found.
    ASSERT_EQ(e().hitTest({360, 640}, isUi), &w.at("Canvas/Button"));

    // Moved between frames: the press follows, for controls, areas and a new screen size.
    w.at("Canvas/Button").get<RectTransform>()->setAnchoredPosition({200, 0});
    // The circle now covers x 1 to 3, which leaves the middle of the screen free.
    w.at("Shell").transform.setPosition({2, 0, 0});
    w.step();
    EXPECT_EQ(e().hitTest({360, 640}, isUi), nullptr) << "neither is left at the middle";
    // The middle is at x 360 and the button moved 200, so its centre is at 560.
    EXPECT_EQ(e().hitTest({560, 640}, isUi), &w.at("Canvas/Button"));
    // With 128 pixels to a unit, world x 2 is pixel 616. The button ends at 610, so the point just
    // misses it and the area behind gets the hit.
    EXPECT_EQ(e().hitTest(cam.worldToScreen({2, 0, 0}), isUi), &w.at("Shell"));
    EXPECT_FALSE(isUi);
    e().setScreenSize(1440, 2560);
    EXPECT_EQ(e().hitTest({560, 640}, isUi), nullptr) << "the canvas scales with the screen";
    // Twice the screen size doubles the canvas: the middle is at 720 and the offset of 200 becomes
    // 400, which gives 1120.
    EXPECT_EQ(e().hitTest({1120, 1280}, isUi), &w.at("Canvas/Button"));

    // A press that switches the control off leaves a second press of the same frame to the area under it.
    e().setScreenSize(720, 1280);
    w.at("Shell").transform.setPosition({0, 0, 0});
    w.at("Canvas/Button").get<RectTransform>()->setAnchoredPosition({0, 0});
    w.step();
    takeJournal();
    // The listener switches off the very object that is being clicked, in the middle of the input
    // step.
    w.at("Canvas/Button").get<Button>()->addListener([&] { w.at("Canvas/Button").setActive(false); });
    // Queues two whole presses at the same point before the frame runs, so both are handled in one
    // input step.
    for (int i = 0; i < 2; ++i) {
        e().input().pointerDown({360, 640});
        e().input().pointerUp({360, 640});
    }
    w.step();
    // The first press leaves just the button's onDisable line. The second finds the control gone
    // and reaches the shell, which shows that the target is looked up anew for each press.
    EXPECT_EQ(takeJournal(), (Lines{"button.onDisable", "shell.onPress", "shell.onRelease"}));
}

// A press hits what the drawing shows: clips move, scale and hide controls and press areas, through
// their ancestors, and the release check of a click uses the same place.
TEST_F(EngineTest, APressHitsControlsAndAreasWhereTheirClipsPutThem) {
    // The clips are added before the scene whose components name them is loaded.
    Assets& a = e().assets();
    // Slides up 300 canvas units over a second and stays there; grows from a fifth; hides while it loops.
    a.addClip({"SlideUp", 1, false, {{0, {0, 0, 0}}, {1, {0, 300, 0}}}, {}, {}, {}, true});
    a.addClip({"Grow", 1, false, {}, {{0, {0.2f, 0.2f, 1}}, {1, {1, 1, 1}}}, {}, {}, true});
    a.addClip({"Closed", 1, true, {}, {}, {}, {}, false});
    // Makes a component that plays the named clip by itself, so the test only has to step the
    // world.
    auto animated = [](const char* clip) {
        return json{{"type", "Animation"}, {"clip", {{"clip", clip}}}, {"playAutomatically", true}};
    };
    // The button sends its own name to Receiver, so a journal line such as "ui.TakeString Yes"
    // tells which control was clicked.
    auto button = [](const std::string& name, float y) {
        return object(
            name,
            json::array({{{"type", "RectTransform"}, {"anchoredPosition", {0, y}}, {"sizeDelta", {100, 100}}},
                         {{"type", "Button"},
                          {"onClick", {{{"target", "Receiver"}, {"op", "TakeString"}, {"arg", name}}}}}}));
    };
    auto area = [](const std::string& name, float x, json clip) {
        json o =
            object(name, json::array({probe(name), {{"type", "CircleCollider2D"}, {"radius", 1}}, clip}));
        o["transform"] = {{"position", {x, -3, 0}}};
        return o;
    };
    json camera = object("Main Camera", json::array({{{"type", "Camera"}, {"orthographicSize", 5}}}));
    // The clip sits on the window and not on the button Yes, so the button moves only through its
    // parent.
    json window = object(
        "Window", json::array({{{"type", "RectTransform"}, {"sizeDelta", {400, 400}}}, animated("SlideUp")}),
        json::array({button("Yes", 0)}));
    json closed = object(
        "ClosedPage", json::array({{{"type", "RectTransform"}, {"sizeDelta", {0, 0}}}, animated("Closed")}),
        json::array({button("Hidden", -400)}));
    w.loadScene(
        "A",
        json::array({camera, object("EventSystem", json::array({{{"type", "EventSystem"}}})),
                     object("Canvas", json::array({{{"type", "Canvas"}}}), json::array({window, closed})),
                     object("Receiver", json::array({probe("ui")})), area("Copy", -2, animated("Grow")),
                     area("Closed", 2, animated("Closed"))}));
    w.step(26); // half way through the slide
    takeJournal();
    bool isUi = false;
    // The button reaches 50 to each side of its centre. This point, 190 above the middle, is
    // inside it while the slide has covered between 140 and 240, so the exact frame does not
    // matter.
    EXPECT_EQ(e().hitTest({360, 640 + 150 + 40}, isUi), &w.at("Canvas/Window/Yes")) << "half way up";
    // The point lies within the button as laid out, y 590 to 690, but below it once the window has
    // slid by more than 10.
    EXPECT_EQ(e().hitTest({360, 640 - 40}, isUi), nullptr) << "no longer where it was laid out";
    EXPECT_EQ(e().hitTest({360, 640 - 400}, isUi), nullptr) << "a control its page's clip hides";
    Camera& cam = *e().mainCamera();
    // The copy's press area has grown to about 0.6 of its radius; the hidden one takes nothing.
    EXPECT_EQ(e().hitTest(cam.worldToScreen({-2, -3, 0}), isUi), &w.at("Copy"));
    // The point is 0.8 from the centre, inside the full radius of 1 but outside the grown part.
    // The same point is tapped again after the growth, and hits.
    EXPECT_EQ(e().hitTest(cam.worldToScreen({-2 + 0.8f, -3, 0}), isUi), nullptr);
    EXPECT_EQ(e().hitTest(cam.worldToScreen({2, -3, 0}), isUi), nullptr);

    w.step(30); // the slide and the growth are over; the hiding clip loops on
    takeJournal();
    auto tap = [&](Vec2 p) {
        e().input().pointerDown(p);
        e().input().pointerUp(p);
        w.step();
        return takeJournal();
    };
    EXPECT_EQ(tap({360, 640 + 300}), (Lines{"ui.TakeString Yes"}))
        << "pressed and released where it is drawn";
    EXPECT_EQ(tap({360, 640}), Lines{});
    EXPECT_EQ(tap({360, 640 - 400}), Lines{});
    // The growth is complete, so the full radius of 1 now covers the point 0.8 from the centre
    // that missed before.
    EXPECT_EQ(tap(cam.worldToScreen({-2 + 0.8f, -3, 0})), (Lines{"Copy.onPress", "Copy.onRelease"}));
    EXPECT_EQ(tap(cam.worldToScreen({2, -3, 0})), Lines{});
}

// A press held on a page's control that slides past the slop becomes a drag of the page's swipe area,
// from where the finger came down; the control gives no click. A popup's control keeps its press.
TEST_F(EngineTest, APressSlidingOffAControlBecomesADragOfItsPagesSwipeArea) {
    auto button = [](const std::string& name, float y, float width) {
        return object(
            name, json::array(
                      {{{"type", "RectTransform"}, {"anchoredPosition", {0, y}}, {"sizeDelta", {width, 100}}},
                       {{"type", "Button"},
                        {"onClick", {{{"target", "Receiver"}, {"op", "TakeString"}, {"arg", name}}}}}}));
    };
    // Stretches a rectangle over the whole of its parent. Page and Popup both use it, so they
    // cover the same screen and differ in what they contain.
    json full = {
        {"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
    // The swipe area and the button Level are children of the same page, which is what lets a
    // slide that began on the button pass to the swipe area. Its radius of 20 covers far more than
    // the screen.
    json page =
        object("Page", json::array({full}),
               json::array({object("Swipe", json::array({{{"type", "CircleCollider2D"}, {"radius", 20}},
                                                         {{"type", "DragProbe"}}})),
                            button("Level", 0, 100)}));
    // Has a button but no swipe area of its own. Ok is 300 wide around the middle, from x 210 to
    // 510.
    json popup = object("Popup", json::array({full}), json::array({button("Ok", -300, 300)}));
    json camera = object("Main Camera", json::array({{{"type", "Camera"}, {"orthographicSize", 5}}}));
    w.loadScene(
        "A", json::array({camera, object("EventSystem", json::array({{{"type", "EventSystem"}}})),
                          object("Canvas", json::array({{{"type", "Canvas"}}}), json::array({page, popup})),
                          object("Receiver", json::array({probe("ui")}))}));
    w.step();
    takeJournal();
    DragProbe& swipe = *w.at("Canvas/Page/Swipe").get<DragProbe>();
    // The slop is 2% of 720: 14.4 pixels. Each point is one frame; the first goes down, the last comes up.
    struct Case {
        const char* name;
        std::vector<Vec2> path;
        Lines notes;
        // The x of the last drag step, or -1 when the press is not expected to become a drag.
        float lastDragX;
    };
    // A move of 10 pixels stays within the slop and is a click. A move to 400 is 40 pixels, past
    // the slop though still on the button, which ends at 410, so distance decides and not leaving
    // the control. On the popup even 120 pixels remain a click, because both points lie on Ok.
    const Case cases[] = {
        {.name = "a press that stays is a click",
         .path = {{360, 640}, {370, 640}, {370, 640}},
         .notes = {"ui.TakeString Level"},
         .lastDragX = -1},
        {.name = "a slide is a drag from where it began, without a click, even back on the control",
         .path = {{360, 640}, {400, 640}, {520, 640}, {360, 640}},
         .notes = {"swipe pressed at x=360.00"},
         .lastDragX = 520},
        {.name = "a slide past the slop that comes back is a drag too",
         .path = {{360, 640}, {340, 640}, {360, 640}},
         .notes = {"swipe pressed at x=360.00"},
         .lastDragX = 340},
        {.name = "a popup's control is no part of the page",
         .path = {{300, 340}, {420, 340}, {420, 340}},
         .notes = {"ui.TakeString Ok"},
         .lastDragX = -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one probe, so a drag from the row before must not be taken for one of
        // this row.
        swipe.lastX = -1;
        e().input().pointerDown(c.path.front());
        w.step();
        // Sends the points between the first and the last, one a frame. Comparing i + 1 with the
        // size avoids a subtraction on an unsigned number.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            e().input().pointerMove(c.path[i]);
            w.step();
        }
        e().input().pointerUp(c.path.back());
        w.step();
        EXPECT_EQ(takeJournal(), c.notes);
        // The release adds no drag step: the second row lets go at 360 but still expects 520, the
        // last move.
        EXPECT_FLOAT_EQ(swipe.lastX, c.lastDragX);
        EXPECT_FALSE(w.at("Canvas/Page/Level").get<Button>()->pressed) << "the control is let go";
    }
}

TEST_F(EngineTest, TheMainCameraIsTheOneTaggedSoElseTheFirstLiveOne) {
    // The tagged camera comes second in the scene, so it can win by its tag and not by its place.
    json tagged = object("Tagged", json::array({{{"type", "Camera"}}}));
    tagged["tag"] = "MainCamera";
    w.loadScene("A", json::array({object("Plain", json::array({{{"type", "Camera"}}})), tagged}));
    EXPECT_EQ(&e().mainCamera()->object(), &w.at("Tagged"));
    // No frame is run between these changes, so mainCamera() must answer from the present state.
    // Switching off the object and switching off the camera alone both take a camera out of the
    // choice.
    w.at("Tagged").setActive(false);
    EXPECT_EQ(&e().mainCamera()->object(), &w.at("Plain"));
    w.at("Plain").get<Camera>()->setEnabled(false);
    EXPECT_EQ(e().mainCamera(), nullptr);
}

TEST_F(EngineTest, OverlappingCanvasesGiveThePressToTheHigherOrderThenToTheLaterOne) {
    // The button fills its canvas, so all the canvases overlap at the middle of the screen and
    // only their order decides.
    auto canvas = [](const std::string& name, int order) {
        json button = object(name + "Button", json::array({{{"type", "RectTransform"},
                                                            {"anchorMin", {0, 0}},
                                                            {"anchorMax", {1, 1}},
                                                            {"sizeDelta", {0, 0}}},
                                                           {{"type", "Button"}}}));
        return object(name, json::array({{{"type", "Canvas"}, {"sortingOrder", order}}}),
                      json::array({button}));
    };
    // Top stands first in the scene and would lose if the later canvas won outright; its order of
    // 1 puts it ahead. Early and Late tie at 0, which leaves the choice to their place.
    w.loadScene("A", json::array({object("EventSystem", json::array({{{"type", "EventSystem"}}})),
                                  canvas("Top", 1), canvas("Early", 0), canvas("Late", 0)}));
    bool isUi = false;
    EXPECT_EQ(e().hitTest({360, 640}, isUi), &w.at("Top/TopButton"));
    EXPECT_TRUE(isUi);
    // With Top inactive the two tied canvases are left, and the hit test sees the change without a
    // frame in between.
    w.at("Top").setActive(false);
    EXPECT_EQ(e().hitTest({360, 640}, isUi), &w.at("Late/LateButton")) << "the later canvas draws on top";
}

TEST_F(EngineTest, ALongFrameCountsAsAThirdOfASecond) {
    w.loadScene("A", json::array({object("Root")}));
    // Taken before the step, because loading the scene may already have moved the clock.
    double before = e().time().time;
    w.step(1, 2.0f);
    // Checks the total as well as the frame's own length: a frame of 2 s must add a third of a
    // second to both.
    EXPECT_NEAR(e().time().time - before, 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(e().time().deltaTime, 1.0f / 3.0f, 1e-6);
    // A negative frame length is taken as 0, so the clock stands still for that frame.
    w.step(1, -1.0f);
    EXPECT_EQ(e().time().deltaTime, 0.0f) << "time never runs backwards";
}
