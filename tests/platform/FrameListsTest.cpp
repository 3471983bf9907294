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
