// Messages by name: every behaviour of the object that has the operation runs it, at once, with the
// argument converted to the operation's kind.
#include "support/Probe.hpp"
#include "support/TestGame.hpp"

#include "platform/Log.hpp"

#include <gtest/gtest.h>

using namespace reef;
using nlohmann::json;
using test::takeJournal;
using Lines = std::vector<std::string>;

namespace {

// Box holds two probes with a Text between them, so a message must pass over a component that
// lacks the operation and still reach the next. Grain is a nested object to send as an argument.
class SceneObjectTest : public ::testing::Test {
protected:
    SceneObjectTest() {
        test::registerProbes(w.types());
        w.loadScene("A", json::array({{{"name", "Box"},
                                       {"components",
                                        {{{"type", "Probe"}, {"label", "a"}},
                                         {{"type", "Text"}},
                                         {{"type", "TickingProbe"}, {"label", "b"}}}}},
                                      {{"name", "Sand"}, {"children", {{{"name", "Grain"}}}}}}));
        // Drops whatever loading the scene noted, so each test sees only its own messages.
        takeJournal();
        Log::take();
    }
    test::TestWorld w;
};

} // namespace

TEST_F(SceneObjectTest, AMessageReachesEveryBehaviourThatHasTheOperationWithEachArgumentKind) {
    SceneObject& box = w.at("Box");
    ObjectRef grain(&w.at("Sand/Grain"));
    // One operation is sent different argument kinds to show the conversion. A float given to an
    // integer operation loses its fraction, 2.9 giving 2, and is held at the int limits, 1e20
    // giving 2147483647. An empty argument arrives as no object.
    struct Case {
        const char* op;
        MessageArg arg;
        const char* seen; ///< What each probe notes.
    } cases[] = {
        {"Ping", {}, "Ping"},
        {"TakeInt", 4, "TakeInt 4"},
        {"TakeInt", 2.9f, "TakeInt 2"},
        {"TakeInt", 1e20f, "TakeInt 2147483647"},
        {"TakeInt", -1e20f, "TakeInt -2147483648"},
        {"TakeFloat", 1.5f, "TakeFloat 1.50"},
        {"TakeFloat", 3, "TakeFloat 3.00"},
        {"TakeBool", true, "TakeBool true"},
        {"TakeBool", 0, "TakeBool false"},
        {"TakeString", std::string("pearl"), "TakeString pearl"},
        {"TakeObject", grain, "TakeObject Sand/Grain"},
        {"TakePointer", grain, "TakePointer Sand/Grain"},
        {"TakeObject", {}, "TakeObject none"},
        {"Wait", 0.05f, "Wait begins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        EXPECT_EQ(box.sendMessage(c.op, c.arg), 2) << "both probes receive it, the text does not";
        // Taking the journal also empties it for the next case. No frame has run since the send,
        // so the notes must come from inside the call.
        EXPECT_EQ(takeJournal(), (Lines{std::string("a.") + c.seen, std::string("b.") + c.seen}))
            << "run at once, in component order";
    }
    // Three frames of 0.02 s make 0.06 s, enough to pass the 0.05 s wait begun by the last case.
    w.step(3, 0.02f);
    Lines rest;
    // The ticking probe adds notes of its own while frames run, so only the lines about the wait
    // are kept.
    for (const auto& l : takeJournal())
        if (l.find("Wait") != std::string::npos)
            rest.push_back(l);
    EXPECT_EQ(rest, (Lines{"a.Wait ends", "b.Wait ends"})) << "an operation that is a routine runs as one";
}

TEST_F(SceneObjectTest, AMessageWithoutReceiverDoesNothing) {
    // Box has behaviours but none with this operation, while Sand lists no components; both answer
    // a count of 0.
    EXPECT_EQ(w.at("Box").sendMessage("NoSuchOperation", 3), 0);
    EXPECT_EQ(w.at("Sand").sendMessage("Ping"), 0);
    EXPECT_EQ(takeJournal(), Lines{});
    // A message nobody receives is not logged either, unlike a delayed call to an unknown name.
    EXPECT_EQ(Log::take(), Lines{});
}
