// The frame's walk over updating components: one call each, in the order they came on, whatever their types,
// through switches off and on and the squeeze of emptied slots.
#include "support/Probe.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

using namespace reef;
using test::takeJournal;
using test::TickingProbe;
using Lines = std::vector<std::string>;

namespace {

// A second updating type, so that the update list holds runs of different types.
class Ticker : public BehaviourOf<Ticker> {
public:
    static constexpr std::string_view typeName = "Ticker";
    std::string label;
    void update() override { test::journal().push_back(label + ".tick"); }
};

// Derived from a type with a record but without one of its own: it reports as a TickingProbe, and its own
// update must still be the one that runs.
class LoudProbe : public TickingProbe {
public:
    void update() override { note("loud update"); }
};

// Switches, in its update, a later ticker off before its turn and a new one on.
class Switcher : public BehaviourOf<Switcher> {
public:
    static constexpr std::string_view typeName = "Switcher";
    std::string label;
    Ticker* later = nullptr;
    Engine* world = nullptr;
    void update() override {
        test::journal().push_back("switch.tick");
        if (later) {
            later->setEnabled(false);
            later = nullptr;
            world->createObject("new")->add<Ticker>().label = "new";
        }
    }
};
// Only the update lines: the probes also note their other callbacks.
Lines updates() {
    Lines out;
    for (std::string& line : takeJournal())
        if (line.find("update") != std::string::npos || line.find(".tick") != std::string::npos)
            out.push_back(std::move(line));
    return out;
}

class FrameListsTest : public ::testing::Test {
protected:
    Engine& e() { return w.engine(); }
    template <class T> T& add(const std::string& label) {
        auto& c = e().createObject(label)->add<T>();
        c.label = label;
        return c;
    }
    test::TestWorld w;
};

} // namespace

TEST_F(FrameListsTest, UpdatesRunOnceEachInTheOrderTheirComponentsCameOn) {
    add<TickingProbe>("a");
    Ticker& b = add<Ticker>("b");
    TickingProbe& c = add<TickingProbe>("c");
    add<TickingProbe>("d");
    Ticker& f = add<Ticker>("f");
    auto& loud = e().createObject("loud")->addComponent(std::make_unique<LoudProbe>());
    static_cast<LoudProbe&>(loud).label = "loud";
    w.step();
    EXPECT_EQ(updates(), (Lines{"a.update", "b.tick", "c.update", "d.update", "f.tick", "loud.loud update"}));

    // Off, the emptied slots are squeezed out at the frame's end (a and d come together); back on, a
    // component goes last.
    c.setEnabled(false);
    b.setEnabled(false);
    f.setEnabled(false);
    w.step();
    EXPECT_EQ(updates(), (Lines{"a.update", "d.update", "loud.loud update"}));
    f.setEnabled(true);
    c.setEnabled(true);
    add<TickingProbe>("g");
    w.step();
    EXPECT_EQ(updates(),
              (Lines{"a.update", "d.update", "loud.loud update", "f.tick", "c.update", "g.update"}));
}

TEST_F(FrameListsTest, AComponentSwitchedOnDuringTheWalkWaitsForTheNextFrameAndOneSwitchedOffIsSkipped) {
    Switcher& s = add<Switcher>("switch");
    Ticker& later = add<Ticker>("later");
    w.step();
    EXPECT_EQ(updates(), (Lines{"switch.tick", "later.tick"}));
    s.later = &later;
    s.world = &e();
    w.step();
    EXPECT_EQ(updates(), (Lines{"switch.tick"}));
    w.step();
    EXPECT_EQ(updates(), (Lines{"switch.tick", "new.tick"}));
}

namespace {
// Makes probes in its update, after the frame's start pass, and sends some away before their first frame.
class Maker : public BehaviourOf<Maker> {
public:
    static constexpr std::string_view typeName = "Maker";
    std::string label;
    std::vector<TickingProbe*> made;
    void update() override {
        if (!made.empty())
            return;
        for (const char* label : {"p0", "p1", "p2", "p3", "p4", "p5"}) {
            auto& p = engine().createObject(label)->add<TickingProbe>();
            p.label = label;
            made.push_back(&p);
        }
        engine().destroy(&made[1]->object());
        made[2]->setEnabled(false);
        made[3]->setEnabled(false);
        made[3]->setEnabled(true);
        made[4]->setEnabled(false);
        engine().destroy(&made[4]->object());
    }
};

Lines starts() {
    Lines out;
    for (std::string& line : takeJournal())
        if (line.find(".start") != std::string::npos)
            out.push_back(std::move(line));
    return out;
}
} // namespace

TEST_F(FrameListsTest,
       ComponentsThatLeaveBeforeTheirFirstFrameStartOnceWhenTheyComeBackAndNeverWhenDestroyed) {
    Maker& maker = add<Maker>("maker");
    w.step();
    takeJournal();
    // p1 and p4 were destroyed and p2 switched off before the start pass; p3 came back on at once, so it
    // starts once, after the others made with it.
    w.step();
    EXPECT_EQ(starts(), (Lines{"p0.start", "p5.start", "p3.start"}));
    maker.made[2]->setEnabled(true);
    maker.made[3]->setEnabled(false);
    maker.made[3]->setEnabled(true);
    w.step();
    EXPECT_EQ(starts(), (Lines{"p2.start"}));
    w.step();
    EXPECT_EQ(starts(), Lines{});
}
