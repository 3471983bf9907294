// Timed routines and delayed calls: the eager first step, waits in game time and in fixed steps, and
// the end of a routine with its object or its scene.
#include "support/Probe.hpp"
#include "support/TestGame.hpp"

#include "platform/ComponentLedger.hpp"
#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace reef;
using nlohmann::json;
using test::Probe;
using test::takeJournal;
using Lines = std::vector<std::string>;

namespace {

// Sets a flag when the routine's frame is freed: the routine is really over, not just parked.
struct FreedFlag {
    bool* flag;
    ~FreedFlag() { *flag = true; }
};

class Runner : public BehaviourOf<Runner> {
public:
    static constexpr std::string_view typeName = "Runner";
    std::vector<std::string> seen;
    int fixedSteps = 0;

    Routine WaitThenNote(float seconds) {
        seen.push_back("before");
        co_await WaitForSeconds{seconds};
        seen.push_back("after");
    }
    Routine TickForever(bool* freed) {
        FreedFlag guard{freed};
        for (;;) {
            co_await WaitForFrame{};
            seen.push_back("tick");
        }
    }
    Routine CountFixedSteps() {
        for (;;) {
            co_await WaitForFixedStep{};
            ++fixedSteps;
        }
    }
    Routine Outer() {
        std::uint64_t inner = startRoutine(WaitThenNote(0.05f));
        co_await WaitForRoutine{inner};
        seen.push_back("outer done");
    }
};

// Notes its delayed calls in the probes' journal; Hush cancels every call of another.
class Caller : public BehaviourOf<Caller> {
public:
    static constexpr std::string_view typeName = "Caller";
    std::string label;
    Caller* hushed = nullptr;
    void Ping() { test::journal().push_back(label + ".Ping"); }
    void Pong() { test::journal().push_back(label + ".Pong"); }
    void Hush() {
        test::journal().push_back(label + ".Hush");
        hushed->cancelInvoke();
    }
    static std::vector<MessageEntry> messages() {
        return {message<&Caller::Ping>("Ping"), message<&Caller::Pong>("Pong"),
                message<&Caller::Hush>("Hush")};
    }
};

// Runs labelled routines that note each frame they go on, so that the test sees whose routines ended.
class Ticker : public BehaviourOf<Ticker> {
public:
    static constexpr std::string_view typeName = "Ticker";
    int* framesFreed =
        nullptr;              ///< Counted by each routine's frame as it is freed, read through the behaviour.
    std::uint64_t selfId = 0; ///< The id of the routine StopSelf runs as.
    // Part of a routine's frame: a frame freed after its behaviour reads freed memory.
    struct Farewell {
        Ticker* owner;
        ~Farewell() { ++*owner->framesFreed; }
    };
    /// Goes on `frames` frames (forever when negative).
    Routine Tick(std::string label, int frames) {
        Farewell farewell{this};
        for (int i = 0; frames < 0 || i < frames; ++i) {
            co_await WaitForFrame{};
            test::journal().push_back(label);
        }
    }
    /// Goes on one frame, then starts `next` of its owner's and ends in the same step.
    Routine HandOver(std::string label, std::string next) {
        Farewell farewell{this};
        co_await WaitForFrame{};
        test::journal().push_back(label);
        startRoutine(Tick(std::move(next), -1));
    }
    /// Goes on one frame, in which it stops itself by its id and still runs to its end.
    Routine StopSelf(std::string label) {
        Farewell farewell{this};
        co_await WaitForFrame{};
        stopRoutine(selfId);
        test::journal().push_back(label);
    }
};

class SchedulerTest : public ::testing::Test {
protected:
    SchedulerTest() {
        test::registerProbes(w.types());
        w.types().add<Runner>();
        w.addScene("Other", json::array({{{"name", "Elsewhere"}}}), 1);
        json host = {
            {"name", "Host"},
            {"components", json::array({{{"type", "Runner"}}, {{"type", "Probe"}, {"label", "p"}}})}};
        w.loadScene("A", json::array({{{"name", "Parent"}, {"children", json::array({host})}}}));
        w.step();
        runner = w.at("Parent/Host").get<Runner>();
        takeJournal();
    }
    test::TestWorld w;
    Runner* runner = nullptr;
};

} // namespace

TEST_F(SchedulerTest, StartingARoutineRunsItAtOnceUpToItsFirstWait) {
    std::uint64_t id = runner->startRoutine(runner->WaitThenNote(0.1f));
    EXPECT_EQ(runner->seen, Lines{"before"}) << "the first step runs inside the caller's step";
    EXPECT_TRUE(w.engine().scheduler().isRunning(id));
}

// Game time is stepped up to just before, exactly at and past a 0.1 s deadline.
TEST_F(SchedulerTest, AWaitInSecondsEndsInTheFrameThatReachesItsDeadline) {
    struct Case {
        const char* name;
        float dt;
        int framesBefore; ///< Frames that stay short of the deadline.
    } cases[] = {
        {"frames land exactly on the deadline", 0.02f, 4},
        {"frames step past the deadline", 0.03f, 3},
        {"one long frame", 0.25f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runner->seen.clear();
        runner->startRoutine(runner->WaitThenNote(0.1f));
        w.step(c.framesBefore, c.dt);
        EXPECT_EQ(runner->seen, Lines{"before"}) << "still waiting just before the deadline";
        w.step(1, c.dt);
        EXPECT_EQ(runner->seen, (Lines{"before", "after"}));
    }
    runner->seen.clear();
    runner->startRoutine(runner->WaitThenNote(0));
    EXPECT_EQ(runner->seen, Lines{"before"}) << "a zero wait still waits for the next frame";
    w.step(1, 0.02f);
    EXPECT_EQ(runner->seen, (Lines{"before", "after"}));
}

TEST_F(SchedulerTest, AFixedStepWaitResumesOncePerFixedStep) {
    runner->startRoutine(runner->CountFixedSteps());
    w.step(1, 0.05f); // 0.05 s: two fixed steps of 0.02 s, 0.01 s left over
    EXPECT_EQ(runner->fixedSteps, 2);
    w.step(1, 0.05f); // 0.06 s
    EXPECT_EQ(runner->fixedSteps, 5);
    w.step(1, 0.01f); // 0.01 s: no fixed step this frame
    EXPECT_EQ(runner->fixedSteps, 5);
}

TEST_F(SchedulerTest, ARoutineCanWaitForAnother) {
    runner->startRoutine(runner->Outer());
    w.step(2, 0.02f);
    EXPECT_EQ(runner->seen, Lines{"before"});
    w.step(1, 0.02f);
    EXPECT_EQ(runner->seen, (Lines{"before", "after", "outer done"}));
}

TEST_F(SchedulerTest, ARoutineEndsWithItsObjectOrItsScene) {
    struct Case {
        const char* name;
        std::function<void(test::TestWorld&)> act;
        bool ends;
    } cases[] = {
        {"object destroyed", [](test::TestWorld& t) { t.engine().destroy(&t.at("Parent/Host")); }, true},
        {"object deactivated", [](test::TestWorld& t) { t.at("Parent/Host").setActive(false); }, true},
        {"parent deactivated", [](test::TestWorld& t) { t.at("Parent").setActive(false); }, true},
        {"scene ends", [](test::TestWorld& t) { t.engine().loadScene("Other"); }, true},
        {"behaviour switched off",
         [](test::TestWorld& t) { t.at("Parent/Host").get<Runner>()->setEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json host = {{"name", "Host"}, {"components", json::array({{{"type", "Runner"}}})}};
        w.loadScene("A", json::array({{{"name", "Parent"}, {"children", json::array({host})}}}));
        w.step();
        Runner* r = w.at("Parent/Host").get<Runner>();
        bool freed = false;
        r->startRoutine(r->TickForever(&freed));
        w.step();
        ASSERT_EQ(r->seen, Lines{"tick"});
        c.act(w);
        w.step(2);
        if (c.ends) {
            EXPECT_TRUE(freed) << "the routine's frame is freed";
            if (SceneObject* host = w.engine().findByPath("Parent/Host")) {
                host->setActive(true);
                w.step(2);
                EXPECT_EQ(host->get<Runner>()->seen, Lines{"tick"}) << "coming back does not revive it";
            }
        } else {
            EXPECT_FALSE(freed);
            EXPECT_EQ(r->seen, (Lines{"tick", "tick", "tick"}))
                << "switching a behaviour off keeps its routines";
            // The flag lives in this loop; the routine must not outlive it.
            r->stopAllRoutines();
            EXPECT_TRUE(freed);
        }
    }
}

TEST_F(SchedulerTest, DelayedCallsRunByNameWhenDueAndCanBeCancelled) {
    Probe* p = w.at("Parent/Host").get<Probe>();
    p->invoke("Ping", 0.1f);
    p->invoke("Wait", 0.04f); // an operation that is a routine starts as one
    EXPECT_TRUE(p->isInvoking("Ping"));
    w.step(2, 0.02f);
    EXPECT_EQ(takeJournal(), Lines{"p.Wait begins"});
    w.step(2, 0.02f); // 0.08
    EXPECT_EQ(takeJournal(), Lines{"p.Wait ends"});
    w.step(1, 0.02f); // 0.10
    EXPECT_EQ(takeJournal(), Lines{"p.Ping"});
    EXPECT_FALSE(p->isInvoking());

    p->invoke("Ping", 0.04f);
    p->cancelInvoke("Ping");
    EXPECT_FALSE(p->isInvoking("Ping"));
    w.step(5, 0.02f);
    EXPECT_EQ(takeJournal(), Lines{}) << "a cancelled call does not run";

    p->invokeRepeating("Ping", 0.02f, 0.04f);
    w.step(5, 0.02f); // due at 0.02, 0.06, 0.10
    EXPECT_EQ(takeJournal(), (Lines{"p.Ping", "p.Ping", "p.Ping"}));
    p->cancelInvoke();
    w.step(5, 0.02f);
    EXPECT_EQ(takeJournal(), Lines{});

    Log::take();
    p->invoke("NoSuchOperation", 0);
    w.step();
    EXPECT_TRUE(Log::contains("Trying to Invoke method: Probe.NoSuchOperation couldn't be called."));
}

TEST_F(SchedulerTest, ADestroyedBehavioursDelayedCallsDoNotRun) {
    const bool wholeObject[] = {true, false};
    for (bool whole : wholeObject) {
        SCOPED_TRACE(whole ? "its object destroyed" : "the behaviour alone destroyed");
        SceneObject* o = w.engine().createObject("Caller");
        Probe& p = o->add<Probe>();
        p.label = "c";
        p.invoke("Ping", 0.04f);
        p.invokeRepeating("Ping", 0.02f, 0.02f);
        w.step();
        takeJournal();
        if (whole)
            w.engine().destroy(o);
        else
            w.engine().destroy(&p);
        w.step(1, 0);
        EXPECT_EQ(takeJournal(), (Lines{"c.onDisable", "c.onDestroy"}));
        w.step(5, 0.02f);
        EXPECT_EQ(takeJournal(), Lines{}) << "none is due until after the end";
    }
}

TEST_F(SchedulerTest, EachBehaviourCancelsLooksUpAndLosesOnlyItsOwnDelayedCalls) {
    // The calls of three behaviours, listed between each other's: c's Hush, due with b's Pong and before it
    // in the same pass, cancels b's calls, the taken one too.
    using Act = std::function<void(Engine&, Caller&, Caller&, Caller&)>;
    struct Case {
        const char* what;
        int framesBefore; ///< Frames run before `act`.
        Act act;
        Lines invoking; ///< What isInvoking reports just after `act`.
        Lines ran;      ///< Every call that ran, in order.
    };
    const Lines all = {"a.Ping", "b.Ping", "c.Hush", "a.Pong", "a.Ping"};
    const Case cases[] = {
        {"as scheduled",
         0,
         [](Engine&, Caller&, Caller&, Caller&) {},
         {"a.Ping", "a.Pong", "b.Ping", "b.Pong", "c.Hush"},
         all},
        {"a cancels a name it has none of",
         0,
         [](Engine&, Caller& a, Caller&, Caller&) { a.cancelInvoke("Hush"); },
         {"a.Ping", "a.Pong", "b.Ping", "b.Pong", "c.Hush"},
         all},
        {"a cancels its pings",
         0,
         [](Engine&, Caller& a, Caller&, Caller&) { a.cancelInvoke("Ping"); },
         {"a.Pong", "b.Ping", "b.Pong", "c.Hush"},
         {"b.Ping", "c.Hush", "a.Pong"}},
        {"a cancels its second ping after the first ran",
         1,
         [](Engine&, Caller& a, Caller&, Caller&) { a.cancelInvoke("Ping"); },
         {"a.Pong", "b.Ping", "b.Pong", "c.Hush"},
         {"a.Ping", "b.Ping", "c.Hush", "a.Pong"}},
        {"c cancels everything",
         0,
         [](Engine&, Caller&, Caller&, Caller& c) { c.cancelInvoke(); },
         {"a.Ping", "a.Pong", "b.Ping", "b.Pong"},
         {"a.Ping", "b.Ping", "a.Pong", "b.Pong", "a.Ping", "b.Ping"}},
        {"a is destroyed at the end of the first frame, whose calls run",
         0,
         [](Engine& e, Caller& a, Caller&, Caller&) { e.destroy(&a.object()); },
         {"a.Ping", "a.Pong", "b.Ping", "b.Pong", "c.Hush"},
         {"a.Ping", "b.Ping", "c.Hush"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::takeJournal();
        Caller* made[3];
        ObjectRef held[3];
        const char* labels[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            SceneObject* o = w.engine().createObject(labels[i]);
            held[i] = ObjectRef(o);
            made[i] = &o->add<Caller>();
            made[i]->label = labels[i];
        }
        Caller &a = *made[0], &b = *made[1], &c = *made[2];
        c.hushed = &b;
        a.invoke("Ping", 0.02f);
        b.invoke("Ping", 0.02f);
        c.invoke("Hush", 0.04f);
        a.invoke("Pong", 0.04f);
        b.invoke("Pong", 0.04f);
        a.invoke("Ping", 0.06f);
        b.invoke("Ping", 0.06f);
        w.step(k.framesBefore, 0.02f);
        k.act(w.engine(), a, b, c);
        Lines invoking;
        for (Caller* x : made)
            for (const char* name : {"Ping", "Pong", "Hush"})
                if (x->isInvoking(name))
                    invoking.push_back(x->label + "." + name);
        EXPECT_EQ(invoking, k.invoking);
        w.step(4 - k.framesBefore, 0.02f);
        EXPECT_EQ(test::takeJournal(), k.ran);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(held[i] && made[i]->isInvoking())
                << labels[i] << " waits for a call that ran or was cancelled";
        for (ObjectRef& o : held)
            w.engine().destroy(o.get());
        w.step(1, 0);
    }
}

TEST_F(SchedulerTest, EndingABehavioursRoutinesEndsAllOfItsOwnAndNoOneElses) {
    // Three behaviours' routines, started between each other's. In the first frame a's a2 and a4 (its
    // latest) end by themselves, b's latest hands over to b3 as it ends, and c's c2 stops itself; then the
    // case acts and two more frames run.
    struct Case {
        const char* what;
        std::function<void(Engine&, std::map<std::string, std::uint64_t>&, Ticker&, Ticker&, Ticker&)> act;
        Lines last; ///< The routines that went on in the last frame, sorted.
    };
    using Ids = std::map<std::string, std::uint64_t>;
    const Case cases[] = {
        {"none ends", [](Engine&, Ids&, Ticker&, Ticker&, Ticker&) {}, {"a1", "a3", "b1", "b3", "c1"}},
        {"a is destroyed",
         [](Engine& e, Ids&, Ticker& a, Ticker&, Ticker&) { e.destroy(&a.object()); },
         {"b1", "b3", "c1"}},
        {"b is destroyed",
         [](Engine& e, Ids&, Ticker&, Ticker& b, Ticker&) { e.destroy(&b.object()); },
         {"a1", "a3", "c1"}},
        {"c is destroyed",
         [](Engine& e, Ids&, Ticker&, Ticker&, Ticker& c) { e.destroy(&c.object()); },
         {"a1", "a3", "b1", "b3"}},
        {"b is destroyed twice",
         [](Engine& e, Ids&, Ticker&, Ticker& b, Ticker&) {
             e.destroy(&b.object());
             e.destroy(&b.object());
         },
         {"a1", "a3", "c1"}},
        {"b's behaviour is destroyed",
         [](Engine& e, Ids&, Ticker&, Ticker& b, Ticker&) { e.destroy(&b); },
         {"a1", "a3", "c1"}},
        {"b's behaviour is destroyed, then its object",
         [](Engine& e, Ids&, Ticker&, Ticker& b, Ticker&) {
             e.destroy(&b);
             e.destroy(&b.object());
         },
         {"a1", "a3", "c1"}},
        {"a stops its first",
         [](Engine&, Ids& id, Ticker& a, Ticker&, Ticker&) { a.stopRoutine(id["a1"]); },
         {"a3", "b1", "b3", "c1"}},
        {"a stops its latest, then stops them all",
         [](Engine&, Ids& id, Ticker& a, Ticker&, Ticker&) {
             a.stopRoutine(id["a3"]);
             a.stopAllRoutines();
         },
         {"b1", "b3", "c1"}},
        {"a and c stop them all, then b starts another",
         [](Engine&, Ids& id, Ticker& a, Ticker& b, Ticker& c) {
             a.stopAllRoutines();
             c.stopAllRoutines();
             id["b4"] = b.startRoutine(b.Tick("b4", -1));
         },
         {"b1", "b3", "b4"}},
        {"every one is destroyed",
         [](Engine& e, Ids&, Ticker& a, Ticker& b, Ticker& c) {
             for (Ticker* t : {&c, &a, &b})
                 e.destroy(&t->object());
         },
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::takeJournal();
        int framesFreed = 0;
        Ticker* made[3];
        ObjectRef held[3];
        for (int i = 0; i < 3; ++i) {
            SceneObject* o = w.engine().createObject(std::string(1, char('a' + i)));
            held[i] = ObjectRef(o);
            made[i] = &o->add<Ticker>();
            made[i]->framesFreed = &framesFreed;
        }
        Ticker &a = *made[0], &b = *made[1], &c = *made[2];
        Ids id;
        id["a1"] = a.startRoutine(a.Tick("a1", -1));
        id["b1"] = b.startRoutine(b.Tick("b1", -1));
        id["c1"] = c.startRoutine(c.Tick("c1", -1));
        id["a2"] = a.startRoutine(a.Tick("a2", 1));
        id["b2"] = b.startRoutine(b.HandOver("b2", "b3"));
        id["a3"] = a.startRoutine(a.Tick("a3", -1));
        c.selfId = id["c2"] = c.startRoutine(c.StopSelf("c2"));
        id["a4"] = a.startRoutine(a.Tick("a4", 1));
        w.step(1, 0.02f);
        Lines ran = test::takeJournal();
        std::sort(ran.begin(), ran.end());
        ASSERT_EQ(ran, (Lines{"a1", "a2", "a3", "a4", "b1", "b2", "c1", "c2"}));
        k.act(w.engine(), id, a, b, c);
        w.step(1, 0.02f);
        test::takeJournal();
        w.step(1, 0.02f);
        ran = test::takeJournal();
        std::sort(ran.begin(), ran.end());
        EXPECT_EQ(ran, k.last);
        for (ObjectRef& o : held)
            w.engine().destroy(o.get());
        w.step(1, 0);
        test::takeJournal();
        w.step(1, 0.02f);
        EXPECT_EQ(test::takeJournal(), Lines{}) << "a routine outlived its behaviour";
        EXPECT_EQ(framesFreed, static_cast<int>(id.size()) + 1)
            << "every routine's frame is freed once (and b3's, which b2 started)";
    }
}

// A component's routines, delayed calls and fixed-step and drag slots are its own: a copy starts with none of
// its original's, each goes on or ends alone, and a destroyed board leaves none of that bookkeeping behind.
TEST_F(SchedulerTest, ACopyHasNoneOfItsOriginalsRoutinesOrCallsAndADestroyedBoardLeavesNoBookkeeping) {
    const std::size_t before = ComponentLedger::inUse();
    SceneObject* original = w.engine().createObject("Original");
    auto& ticking = original->add<test::TickingProbe>();
    ticking.label = "t";
    Runner& r = original->add<Runner>();
    bool freed = false;
    r.startRoutine(r.TickForever(&freed));
    ticking.invoke("Ping", 0.03f);
    std::vector<SceneObject*> board;
    for (int i = 0; i < 20; ++i)
        board.push_back(w.engine().instantiate(*original, nullptr));
    w.step(2, 0.02f);
    const Lines seen = takeJournal();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "t.Ping"), 1) << "only the original's call runs";
    const auto fixedSteps = std::count(seen.begin(), seen.end(), "t.fixedUpdate");
    EXPECT_TRUE(fixedSteps > 0 && fixedSteps % 21 == 0)
        << fixedSteps << ": the original and each copy step alike";
    EXPECT_EQ(r.seen, (Lines{"tick", "tick"}));
    for (SceneObject* c : board)
        EXPECT_EQ(c->get<Runner>()->seen, Lines{}) << "a copy runs none of its original's routines";

    // The copies' own routines end with them alone; the original's goes on until it goes.
    bool copyFreed = false;
    Runner& first = *board.front()->get<Runner>();
    first.startRoutine(first.TickForever(&copyFreed));
    w.engine().destroy(board.front());
    w.step(1, 0.02f);
    EXPECT_TRUE(copyFreed);
    EXPECT_FALSE(freed);
    EXPECT_EQ(r.seen.size(), 3u);
    w.engine().destroy(original);
    for (std::size_t i = 1; i < board.size(); ++i)
        w.engine().destroy(board[i]);
    w.step(1, 0.02f);
    EXPECT_TRUE(freed);
    EXPECT_EQ(ComponentLedger::inUse(), before) << "no destroyed component keeps an entry";
}
