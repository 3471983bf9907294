// Timed routines and delayed calls: the eager first step, waits in game time and in fixed steps, and
// the end of a routine with its object or its scene.
#include "support/Probe.hpp"
#include "support/TestGame.hpp"

#include "platform/Log.hpp"

#include <gtest/gtest.h>

#include <functional>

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

// Notes its delayed calls in a shared journal; Hush cancels every call of another.
class Caller : public BehaviourOf<Caller> {
public:
    static constexpr std::string_view typeName = "Caller";
    Lines* journal = nullptr;
    std::string label;
    Caller* hushed = nullptr;
    void Ping() { journal->push_back(label + ".Ping"); }
    void Pong() { journal->push_back(label + ".Pong"); }
    void Hush() {
        journal->push_back(label + ".Hush");
        hushed->cancelInvoke();
    }
    static std::vector<MessageEntry> messages() {
        return {message<&Caller::Ping>("Ping"), message<&Caller::Pong>("Pong"),
                message<&Caller::Hush>("Hush")};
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
        Lines journal;
        Caller* made[3];
        ObjectRef held[3];
        const char* labels[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            SceneObject* o = w.engine().createObject(labels[i]);
            held[i] = ObjectRef(o);
            made[i] = &o->add<Caller>();
            made[i]->journal = &journal;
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
        EXPECT_EQ(journal, k.ran);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(held[i] && made[i]->isInvoking())
                << labels[i] << " waits for a call that ran or was cancelled";
        for (ObjectRef& o : held)
            w.engine().destroy(o.get());
        w.step(1, 0);
    }
}
